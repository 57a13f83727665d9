// Rectangle tests and sizes, near the int32 limits included.
#include <climits>

#include <gtest/gtest.h>

#include "image/Rect.h"

namespace {

using ZQ::Image::Rect;

// Field order is x1, y1, x2, y2. A rectangle is empty when x1 >= x2 or y1 >= y2, so {5, 5, 2, 9}
// is empty because x2 < x1.
TEST(Rect, EmptinessAndUnbounded) {
    struct Case {
        Rect rect;
        bool empty;
    } cases[] = {
        {Rect{}, true},
        {Rect{3, 0, 3, 5}, true},
        {Rect{0, 5, 4, 5}, true},
        {Rect{5, 5, 2, 9}, true},
        {Rect{0, 0, 1, 1}, false},
        {ZQ::Image::unboundedRect(), false},
    };
    for (const Case& c : cases) EXPECT_EQ(ZQ::Image::isEmpty(c.rect), c.empty) << c.rect.x1 << "," << c.rect.x2;
    EXPECT_TRUE(ZQ::Image::isUnbounded(ZQ::Image::unboundedRect()));
    // One edge short of the int32 limits is no longer unbounded.
    EXPECT_FALSE(ZQ::Image::isUnbounded(Rect{INT_MIN, INT_MIN, INT_MAX, INT_MAX - 1}));
}

TEST(Rect, SizesDoNotOverflow) {
    const Rect all = ZQ::Image::unboundedRect();
    // INT_MAX − INT_MIN = UINT32_MAX, which only fits in a 64-bit result.
    EXPECT_EQ(ZQ::Image::width(all), int64_t(UINT32_MAX));
    EXPECT_EQ(ZQ::Image::area(all), uint64_t(UINT32_MAX) * UINT32_MAX);
    EXPECT_EQ(ZQ::Image::area(Rect{}), 0u);
    // Width 4 × height 6 = 24; negative coordinates are allowed.
    EXPECT_EQ(ZQ::Image::area(Rect{-2, -3, 2, 3}), 24u);
}

TEST(Rect, ContainmentAndUnion) {
    const Rect a{0, 0, 10, 10}, b{5, 5, 20, 20};
    EXPECT_TRUE(ZQ::Image::contains(a, Rect{2, 2, 8, 8}));
    EXPECT_FALSE(ZQ::Image::contains(a, b));
    EXPECT_TRUE(ZQ::Image::contains(ZQ::Image::unboundedRect(), b));
    // unite gives the smallest rectangle covering both.
    EXPECT_EQ(ZQ::Image::unite(a, b), (Rect{0, 0, 20, 20}));
}

}  // namespace

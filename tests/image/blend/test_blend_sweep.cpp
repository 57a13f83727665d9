// Random pixels through every mode of this family at every depth, over row
// layouts a host may hand over (odd row bytes and pixel addresses, rows
// running upward in memory) and in place. Meant to run under the sanitizers
// as much as to compare: every pixel must equal the same pixel blended alone.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "tests/image/blend/BlendTestSupport.h"

namespace {

using namespace ZQ::Image;
using blendtest::Px;

struct Layout {
    const char* name;
    size_t padding;    // bytes after each row
    size_t misalign;   // bytes before the first pixel
    bool upward;       // negative row bytes: the first row is last in memory
};
const Layout kLayouts[] = {
    {"packed", 0, 0, false}, {"odd row bytes", 3, 1, false}, {"upward rows", 0, 0, true}, {"upward, odd", 5, 3, true}};

template <class T>
T randomChannel(std::mt19937& random) {
    if constexpr (sizeof(T) == 4) {
        const unsigned pick = random() % 64;
        if (pick == 0) return std::numeric_limits<float>::quiet_NaN();
        if (pick == 1) return std::numeric_limits<float>::infinity();
        if (pick == 2) return 0.0f;
        return std::uniform_real_distribution<float>(-0.5f, 1.5f)(random);
    } else {
        return T(random());
    }
}

// An image of exactly its pixels and padding, so ASan sees any stray access.
template <class T>
struct SweepImage {
    SweepImage(const Rect& bounds, const Layout& layout) : bounds(bounds) {
        const size_t row = size_t(width(bounds)) * sizeof(Px<T>) + layout.padding;
        bytes.resize(layout.misalign + row * size_t(height(bounds)));
        unsigned char* first = bytes.data() + layout.misalign;
        if (layout.upward) first += row * size_t(height(bounds) - 1);
        view = ImageView{bounds, first, layout.upward ? -int64_t(row) : int64_t(row)};
    }
    // A copy views its own bytes.
    SweepImage(const SweepImage& other) : bounds(other.bounds), bytes(other.bytes), view(other.view) {
        view.data = bytes.data() + (static_cast<const unsigned char*>(other.view.data) - other.bytes.data());
    }
    SweepImage& operator=(const SweepImage&) = delete;
    unsigned char* at(int32_t x, int32_t y) const {
        return static_cast<unsigned char*>(view.data) + (int64_t(y) - bounds.y1) * view.rowBytes +
               (int64_t(x) - bounds.x1) * int64_t(sizeof(Px<T>));
    }
    Px<T> get(int32_t x, int32_t y) const {
        Px<T> p;
        std::memcpy(p.data(), at(x, y), sizeof p);
        return p;
    }
    void set(int32_t x, int32_t y, const Px<T>& p) { std::memcpy(at(x, y), p.data(), sizeof p); }

    Rect bounds;
    std::vector<unsigned char> bytes;
    ImageView view;
};

template <class T>
void sweep(BlendMode mode, float op, const Layout& layout, std::mt19937& random) {
    const Rect bounds{-2, 3, 9, 40};  // 11 columns, 37 rows
    const Rect band{-1, 4, 9, 39};
    SweepImage<T> bottom(bounds, layout), top(bounds, layout);
    for (int32_t y = bounds.y1; y < bounds.y2; ++y)
        for (int32_t x = bounds.x1; x < bounds.x2; ++x) {
            Px<T> b, t;
            for (int c = 0; c < 4; ++c) {
                b[c] = randomChannel<T>(random);
                t[c] = randomChannel<T>(random);
            }
            bottom.set(x, y, b);
            top.set(x, y, t);
        }
    // 0: a separate output; 1: over the bottom; 2: over the top.
    for (int target = 0; target < 3; ++target) {
        SweepImage<T> separate(bounds, layout), overBottom(bottom), overTop(top);
        SweepImage<T>& out = target == 0 ? separate : target == 1 ? overBottom : overTop;
        std::memset(separate.bytes.data(), 0x5A, separate.bytes.size());
        const std::vector<unsigned char> outBefore = out.bytes;
        blendtest::NoProgress progress;
        blendPortable<T>(mode, out.view, SourceAccessor{overBottom.view}, SourceAccessor{overTop.view}, band,
                         BlendOp{op}, progress);
        if (target == 0) {
            // The inputs are read only.
            ASSERT_EQ(overBottom.bytes, bottom.bytes);
            ASSERT_EQ(overTop.bytes, top.bytes);
        }
        for (int32_t y = bounds.y1; y < bounds.y2; ++y)
            for (int32_t x = bounds.x1; x < bounds.x2; ++x) {
                const bool inside = x >= band.x1 && x < band.x2 && y >= band.y1 && y < band.y2;
                Px<T> want;
                if (inside) {
                    want = blendtest::blendOne<T>(mode, bottom.get(x, y), top.get(x, y), op);
                } else {
                    std::memcpy(want.data(), outBefore.data() + (out.at(x, y) - out.bytes.data()), sizeof want);
                }
                const Px<T> got = out.get(x, y);
                ASSERT_EQ(std::memcmp(got.data(), want.data(), sizeof got), 0)
                    << "target " << target << " at " << x << "," << y;
            }
    }
}

TEST(BlendSweep, EveryModeDepthAndLayoutGivesEachPixelItsOwnResult) {
    std::mt19937 random(2024);
    for (BlendMode mode : blendtest::kModes)
        for (float op : {0.0f, 0.37f, 1.0f, 1.75f, -0.5f})
            for (const Layout& layout : kLayouts) {
                SCOPED_TRACE(testing::Message() << "mode " << int(mode) << ", op " << op << ", " << layout.name);
                sweep<uint8_t>(mode, op, layout, random);
                sweep<uint16_t>(mode, op, layout, random);
                sweep<float>(mode, op, layout, random);
            }
}

}  // namespace

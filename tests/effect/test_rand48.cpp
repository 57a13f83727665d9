// The flash pattern's generator: the published drand48 sequence, exact 48-bit
// steps with wide limbs, and a result that reaches 1.0.
#include <cmath>

#include <gtest/gtest.h>

#include "effect/PreparedRand48.h"
#include "effect/Rand48.h"

namespace {

using namespace testing_rand48;

TEST(Rand48, FirstResultsAfterReset) {
    Rand48 r;
    r.reset();
    const float expected[] = {0.39646477f, 0.84048539f, 0.35333610f, 0.44658342f, 0.31869277f, 0.88642842f};
    for (float e : expected) EXPECT_EQ(r.nextFloat(), e);
}

// Over many steps the limbs take every size, so a product held in a signed int
// would overflow (caught under UBSan) and a lost carry would show here.
TEST(Rand48, EveryStepIsTheFullWidthRecurrence) {
    Rand48 r;
    r.reset();
    uint64_t x = 0x1234ABCD330Eull;
    for (int i = 0; i < 100000; ++i) {
        x = (kMultiplier * x + kAddend) & kMask48;
        const float v = r.nextFloat();
        ASSERT_EQ(stateOf(r), x) << "step " << i + 1;
        ASSERT_EQ(v, float(std::ldexp(double(x), -48))) << "step " << i + 1;
    }
}

TEST(Rand48, AllOnesLimbsStepExactly) {
    Rand48 r;
    r.reset();
    setState(r, kMask48);
    r.nextFloat();
    EXPECT_EQ(stateOf(r), (kMultiplier * kMask48 + kAddend) & kMask48);
}

// 2^48 - 2^23 is the exact midpoint between 1 and the float below it; the tie
// goes to 1.0.
TEST(Rand48, ResultReachesOneFromTheTopStates) {
    const uint64_t top = uint64_t(1) << 48;
    const struct { uint64_t next; float expected; } cases[] = {
        {top - (uint64_t(1) << 23), 1.0f},
        {top - 1, 1.0f},
        {top - (uint64_t(1) << 23) - 1, 1.0f - 0x1p-24f},
    };
    for (const auto& c : cases) {
        Rand48 r = landingOn(c.next);
        EXPECT_EQ(r.nextFloat(), c.expected) << std::hex << c.next;
        EXPECT_EQ(stateOf(r), c.next);
    }
}

}  // namespace

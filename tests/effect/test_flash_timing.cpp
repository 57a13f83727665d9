// Which frame times flash: the walk over windows and random gaps, its floors,
// the times and parameter values a host should never send, and its end.
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "effect/FlashTiming.h"
#include "effect/PreparedRand48.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

float flashAt(double time, double quirkTime, double randomQuirk) {
    Rand48 random;
    random.reset();
    return flashAmountAt(time, quirkTime, randomQuirk, random);
}

// Flash frames among 0..count-1, as 1s and 0s.
std::vector<int> pattern(double quirkTime, double randomQuirk, int count) {
    std::vector<int> frames;
    for (int f = 0; f < count; ++f) frames.push_back(flashAt(f, quirkTime, randomQuirk) == 1.0f ? 1 : 0);
    return frames;
}

TEST(FlashTiming, WorkedTimings) {
    const struct {
        double quirkTime, randomQuirk;
        int through;
        std::set<int> flashes;
        std::vector<double> starts;
    } rows[] = {
        {3, 0, 16, {0, 1, 5, 6, 10, 11, 15, 16}, {5, 10, 15}},
        {1, 0, 7, {0, 1, 3, 4, 6, 7}, {3, 6}},
        {2.5, 0, 19, {0, 1, 5, 6, 9, 10, 14, 15, 18, 19}, {4.5, 9, 13.5, 18}},
        {3, 50, 32, {0, 1, 5, 6, 11, 12, 16, 17, 21, 22, 25, 26, 31, 32},
         {4.689394, 10.710850, 15.270858, 20.110609, 24.566689, 30.725973}},
        {10, 100, 59, {0, 1, 10, 11, 29, 30, 38, 39, 49, 50, 58, 59},
         {9.929296, 28.739002, 37.805725, 48.737392, 57.111248}},
        {100, 0, 103, {0, 1, 102, 103}, {102}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "T " << row.quirkTime << " R " << row.randomQuirk);
        for (int f = 0; f <= row.through; ++f)
            EXPECT_EQ(flashAt(f, row.quirkTime, row.randomQuirk), row.flashes.count(f) ? 1.0f : 0.0f) << "frame " << f;
        for (double s : row.starts) {
            EXPECT_EQ(flashAt(s - 1e-3, row.quirkTime, row.randomQuirk), 0.0f) << "before " << s;
            EXPECT_EQ(flashAt(s + 1e-3, row.quirkTime, row.randomQuirk), 1.0f) << "after " << s;
            EXPECT_EQ(flashAt(s + 1.999, row.quirkTime, row.randomQuirk), 1.0f) << "end of " << s;
            EXPECT_EQ(flashAt(s + 2.001, row.quirkTime, row.randomQuirk), 0.0f) << "past " << s;
        }
    }
}

// The time is rounded to a float before the walk, so one just below a window
// start can round onto it.
TEST(FlashTiming, WindowEdges) {
    const struct { double time; float expected; } cases[] = {
        {1.99, 1.0f}, {2.0, 0.0f}, {4.99, 0.0f}, {5.0, 1.0f}, {6.99, 1.0f}, {7.0, 0.0f},
        {std::nextafter(5.0, 0.0), 1.0f},
    };
    for (const auto& c : cases) EXPECT_EQ(flashAt(c.time, 3, 0), c.expected) << c.time;
}

TEST(FlashTiming, TheFirstTwoFramesAlwaysFlash) {
    const struct { double quirkTime, randomQuirk; } params[] = {
        {3, 0}, {1, 0}, {0, 0}, {-5, 0}, {1e30, 500}, {-kInf, -100}, {kNaN, 0}, {3, kNaN}, {kInf, kInf},
    };
    for (const auto& p : params)
        for (double t : {0.0, -0.0, 0.5, 1.0, 1.5, 1.999})
            EXPECT_EQ(flashAt(t, p.quirkTime, p.randomQuirk), 1.0f) << t << " T " << p.quirkTime << " R " << p.randomQuirk;
}

TEST(FlashTiming, TimesBeforeZeroOrNotANumberNeverFlash) {
    for (double t : {-0.5, -1.0, -3.0, -1e9, kNaN, -kInf}) EXPECT_EQ(flashAt(t, 3, 0), 0.0f) << t;
}

// The walk would never advance past these; the chosen answer is "no flash".
TEST(FlashTiming, TimesBeyondTheWalkDoNotFlash) {
    for (double t : {kInf, 1e300, 1e9, 67108864.0 + 5, 67108864.0 + 1000})
        EXPECT_EQ(flashAt(t, 3, 0), 0.0f) << t;
}

// A negative g, from R above 100 or T below 1 (even 0 or minus infinity),
// is floored to a one-frame gap.
TEST(FlashTiming, GapsAreFlooredAtOneFrame) {
    const struct { double quirkTime, randomQuirk; std::vector<int> frames; } cases[] = {
        // Draws 0.396 and 0.840: g = -3.2 (floored), then 23.4.
        {3, 1000, {1, 1, 0, 1, 1, 0, 0, 0, 0, 0}},
        {0.5, 0, {1, 1, 0, 1, 1, 0, 1, 1, 0, 1}},
        {0.5, 50, {1, 1, 0, 1, 1, 0, 1, 1, 0, 1}},
        {0, 0, {1, 1, 0, 1, 1, 0, 1, 1, 0, 1}},
        {-3, 0, {1, 1, 0, 1, 1, 0, 1, 1, 0, 1}},
        {-kInf, 0, {1, 1, 0, 1, 1, 0, 1, 1, 0, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pattern(c.quirkTime, c.randomQuirk, 10), c.frames) << "T " << c.quirkTime << " R " << c.randomQuirk;
    EXPECT_EQ(flashAt(2.999, 0.5, 0), 0.0f);
    EXPECT_EQ(flashAt(3.0, 0.5, 0), 1.0f);
}

// A NaN or +infinite gap ends the pattern; a -infinite g is floored like any
// negative one, so R = +inf still floors the first gap (draw 0.396).
TEST(FlashTiming, NonFiniteParametersEndThePattern) {
    const struct { double quirkTime, randomQuirk; std::vector<int> frames; } cases[] = {
        {kNaN, 0, {1, 1, 0, 0, 0, 0, 0, 0}},
        {3, kNaN, {1, 1, 0, 0, 0, 0, 0, 0}},
        {kInf, 0, {1, 1, 0, 0, 0, 0, 0, 0}},
        {kInf, 50, {1, 1, 0, 0, 0, 0, 0, 0}},
        {3, -kInf, {1, 1, 0, 0, 0, 0, 0, 0}},
        {3, kInf, {1, 1, 0, 1, 1, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pattern(c.quirkTime, c.randomQuirk, 8), c.frames) << "T " << c.quirkTime << " R " << c.randomQuirk;
        EXPECT_EQ(flashAt(1e6, c.quirkTime, c.randomQuirk), 0.0f);
    }
}

// A draw of exactly 1.0 stretches the gap to T (1 + R/100).
TEST(FlashTiming, DrawOfOneGivesTheLongestGap) {
    const uint64_t one = (uint64_t(1) << 48) - (uint64_t(1) << 23);
    const struct { double quirkTime, randomQuirk, start; } cases[] = {
        {3, 50, 6.5}, {10, 100, 22}, {3, 0, 5},
    };
    for (const auto& c : cases) {
        Rand48 before = testing_rand48::landingOn(one), at = before, end = before;
        EXPECT_EQ(flashAmountAt(c.start - 0.01, c.quirkTime, c.randomQuirk, before), 0.0f) << c.start;
        EXPECT_EQ(flashAmountAt(c.start, c.quirkTime, c.randomQuirk, at), 1.0f) << c.start;
        EXPECT_EQ(flashAmountAt(c.start + 1.99, c.quirkTime, c.randomQuirk, end), 1.0f) << c.start;
    }
}

TEST(FlashTiming, SameAnswerOnEveryCall) {
    const std::vector<int> first = pattern(3, 50, 200);
    EXPECT_EQ(pattern(3, 50, 200), first);
    for (int f = 199; f >= 0; --f) ASSERT_EQ(flashAt(f, 3, 50), first[f] ? 1.0f : 0.0f) << f;
}

}  // namespace

// 16-bit premultiplied burn, dodge and difference of the SSE4.1 build: both
// colours weighted by their alphas, combined, and divided back by the union
// alpha; a pixel alone gives exactly what a group of four gives it.
#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse41;

constexpr M kBurn = M::ColorBurnPremultiplied, kDodge = M::ColorDodgePremultiplied,
            kDifference = M::DifferencePremultiplied;

TEST(Sse41WordPremultiplied, WorkedExamplesOnBothPaths) {
    const WPx bottom{51400, 25700, 12850, 65535}, top{25700, 38550, 51400, 65535};
    const WPx white{65535, 65535, 65535, 65535};
    const WPx halfBottom{51400, 25700, 12850, 32768}, emptyBottom{51400, 25700, 12850, 0};
    const WPx bright{0, 65535, 32896, 65535}, halfTop{25700, 38550, 51400, 32768};
    expectEachPath<uint16_t>(blendSse41<uint16_t>, {
        // Both alphas 0: an empty union alpha makes the reciprocal 0.
        {kBurn, {1000, 2000, 3000, 0}, {4000, 5000, 6000, 0}, 1, {65535, 65535, 65535, 0}},
        {kDodge, {1000, 2000, 3000, 0}, {4000, 5000, 6000, 0}, 1, {0, 0, 0, 0}},
        {kDifference, {1000, 2000, 3000, 0}, {4000, 5000, 6000, 0}, 1, {0, 0, 0, 0}},

        {kBurn, halfBottom, {1, 2, 3, 65535}, 0, halfBottom},
        {kDodge, halfBottom, {1, 2, 3, 65535}, 0, halfBottom},
        {kDifference, halfBottom, {1, 2, 3, 65535}, 0, halfBottom},

        {kBurn, bottom, top, 1, {29491, 0, 0, 65535}},
        {kDodge, bottom, top, 1, {65535, 62414, 59577, 65535}},
        {kDifference, bottom, top, 1, {25700, 12850, 38550, 65535}},

        {kBurn, bottom, white, 1, bottom},
        {kDodge, bottom, white, 1, white},
        {kDifference, bottom, white, 1, {14135, 39835, 52685, 65535}},

        // Over an empty bottom the guards on t = 1 keep burn's 0 and dodge's 65535.
        {kBurn, emptyBottom, bright, 1, {0, 65535, 65535, 65535}},
        {kDodge, emptyBottom, bright, 1, {0, 65535, 0, 65535}},
        {kDifference, emptyBottom, bright, 1, bright},
        {kBurn, emptyBottom, halfTop, 1, {65535, 65535, 65535, 32768}},
        {kDodge, emptyBottom, halfTop, 1, {0, 0, 0, 32768}},
        {kDifference, emptyBottom, halfTop, 1, halfTop},

        // Burn below 0 and dodge above 1 saturate.
        {kBurn, {0, 0, 0, 13107}, {0, 0, 0, 58982}, 1, {0, 0, 0, 60293}},
        {kDodge, {65535, 65535, 65535, 32768}, {65535, 65535, 65535, 32768}, 1, {65535, 65535, 65535, 49152}},

        {kBurn, halfBottom, top, 0.5f, {51997, 32093, 26166, 49152}},
        {kDodge, halfBottom, top, 0.5f, {42625, 24272, 14094, 49152}},
        {kDifference, halfBottom, top, 0.5f, {17134, 8566, 25700, 49152}},
    });
}

}  // namespace

// 16-bit Average, Negation, Reflect, Glow and Phoenix of the SSE2 build: a
// blend value per channel composited with the union alpha, the same bits
// in a group of four and alone. Reflect and Glow test white for equality,
// which a white word meets exactly, and cap the quotient at 1.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"
#include "tests/image/blend/simd/WeightlessCases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse2;

constexpr uint16_t kWhite = 65535;

TEST(Sse2WordSeparableModes, WorkedExamples) {
    const WPx bottom{10000, 30000, 60000, kWhite}, top{50000, 20000, kWhite, kWhite};
    const WPx whiteRedBottom{kWhite, 0, 30000, kWhite}, whiteGreenTop{30000, kWhite, 0, kWhite};
    const WPx halfBottom{10000, 30000, 60000, 32768}, halfTop{50000, 20000, kWhite, 32768};
    expectEachPath<uint16_t>(blendSse2<uint16_t>, {
        {M::Average, bottom, top, 1, {30000, 25000, 62768, kWhite}},
        {M::Average, whiteRedBottom, whiteGreenTop, 1, {47767, 32768, 15000, kWhite}},
        {M::Negation, bottom, top, 1, {60000, 50000, 5535, kWhite}},
        // Blue: a white top gives 1 without a division by zero.
        {M::Reflect, bottom, top, 1, {6437, 19765, kWhite, kWhite}},
        {M::Reflect, whiteRedBottom, whiteGreenTop, 1, {kWhite, kWhite, 13733, kWhite}},
        // Blue: the quotient capped at 1.
        {M::Glow, bottom, top, 1, {45017, 11257, kWhite, kWhite}},
        // Red: a white bottom gives 1; blue: a black top gives 0.
        {M::Glow, whiteRedBottom, whiteGreenTop, 1, {kWhite, kWhite, 0, kWhite}},
        {M::Phoenix, bottom, top, 1, {25535, 55535, 60000, kWhite}},
        // Two alphas of 32768 make the union alpha 49152.
        {M::Average, halfBottom, halfTop, 1, {30000, 25000, 62768, 49152}},
        {M::Reflect, halfBottom, halfTop, 1, {22146, 23255, 63690, 49152}},
    });
}

// A transparent top, or opacity 0, leaves the bottom as it is, alpha included.
TEST(Sse2WordSeparableModes, ATopOfNoWeightKeepsTheBottom) {
    expectEachPath<uint16_t>(blendSse2<uint16_t>,
                             weightlessCases<uint16_t>({M::Average, M::Negation, M::Reflect, M::Glow, M::Phoenix},
                                                       {10000, 30000, 60000, 32768}, {50000, 20000, kWhite, kWhite},
                                                       {NoWeight::TopAlpha, NoWeight::Opacity}));
}

}  // namespace

// Float negation, reflect, glow and phoenix of the SSE4.1 build: worked
// pixels to the last bit on the four-pixel body and alone, the guards that
// test equality with 1 only, and channels above 1.
#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"
#include "tests/image/blend/simd/WeightlessCases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse41;

TEST(Sse41FloatNegationPhoenixModes, WorkedExamples) {
    expectEachPath<float>(blendSse41<float>, {
        {"negation", M::Negation, {0.25f, 0.75f, 0, 1}, {0.5f, 0.75f, 1, 1}, 1, {0.75f, 0.5f, 1, 1}},
        {"negation, top alpha 0.5", M::Negation, {0.25f, 0.75f, 0, 1}, {0.5f, 0.75f, 1, 0.5f}, 1,
         {0.5f, 0.625f, 0.5f, 1}},
        // Green 0.64 / 0.5 clamped; blue takes the guard over its 0 / 0.
        {"reflect", M::Reflect, {0.5f, 0.8f, 0, 1}, {0.5f, 0.5f, 1, 1}, 1, {0.5f, 1, 1, 1}},
        {"reflect, tops above 1 divide by a negative", M::Reflect, {0.5f, 0.75f, 0.3f, 1}, {1.5f, 2, 1, 1}, 1,
         {-0.5f, -0.5625f, 1, 1}},
        {"glow", M::Glow, {0.5f, 0.5f, 1, 1}, {0.5f, 0.8f, 0, 1}, 1, {0.5f, 1, 1, 1}},
        {"glow, bottoms above 1 divide by a negative", M::Glow, {1.5f, 2, 1, 1}, {0.5f, 0.75f, 0.3f, 1}, 1,
         {-0.5f, -0.5625f, 1, 1}},
        {"phoenix", M::Phoenix, {0.25f, 0.75f, 0.5f, 1}, {0.75f, 0.25f, 0.5f, 1}, 1, {0.5f, 0.5f, 1, 1}},
        {"phoenix over a transparent bottom is the top", M::Phoenix, {0.25f, 0.75f, 0.5f, 0},
         {0.75f, 0.25f, 0.5f, 0.5f}, 1, {0.75f, 0.25f, 0.5f, 0.5f}},
    });
}

TEST(Sse41FloatNegationPhoenixModes, TopWithoutWeightLeavesTheBottom) {
    expectEachPath<float>(
        blendSse41<float>,
        weightlessCases<float>({M::Negation, M::Reflect, M::Glow, M::Phoenix}, {0.25f, 0.8f, 0.5f, 0.6f},
                               {0.5f, 0.5f, 1, 1}, {NoWeight::Opacity, NoWeight::TopAlpha, NoWeight::BothAlphas}));
}

}  // namespace

// Float exclusion, subtract, divide and average of the SSE4.1 build: worked
// pixels to the last bit on the four-pixel body and alone, a blend value that
// is not clamped, and a quotient beyond the float range.
#include <limits>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"
#include "tests/image/blend/simd/WeightlessCases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse41;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(Sse41FloatExclusionDivideModes, OpaqueBlendValues) {
    expectEachPath<float>(blendSse41<float>, {
        {"subtract, below 0 kept", M::Subtract, {0.25f, 0.5f, 1, 1}, {0.75f, 0.25f, 0, 1}, 1, {-0.5f, 0.25f, 1, 1}},
        {"divide: above 1 kept, a zero or negative top gives 0", M::Divide, {0.8f, 0.5f, 0.5f, 1},
         {0.4f, 0, -0.5f, 1}, 1, {2, 0, 0, 1}},
        {"exclusion", M::Exclusion, {0.5f, 1, 0.25f, 1}, {0.25f, 1, 0.5f, 1}, 1, {0.5f, 0, 0.5f, 1}},
        {"average", M::Average, {0.25f, 0.5f, 1, 1}, {0.75f, 0.5f, 0, 1}, 1, {0.5f, 0.5f, 0.5f, 1}},
        {"divide beyond the float range", M::Divide, {1e30f, 1e30f, 1e30f, 1}, {1e-9f, 1e-9f, 1e-9f, 1}, 1,
         {kInf, kInf, kInf, 1}},
        // The infinite quotient meets the bottom's zero alpha.
        {"the same over a transparent bottom", M::Divide, {1e30f, 1e30f, 1e30f, 0}, {1e-9f, 1e-9f, 1e-9f, 1}, 1,
         {kNaN, kNaN, kNaN, 1}},
    });
}

TEST(Sse41FloatExclusionDivideModes, PartialAlphaAndOpacity) {
    const Px<float> bottom{0.25f, 0.5f, 1, 0}, top{0.75f, 0.5f, 0, 1};
    expectEachPath<float>(blendSse41<float>,
                          {
                              // A blend value clamped to 0 would give 0.375.
                              {"subtract of a brighter top over a half-clear bottom",
                               M::Subtract,
                               {0.25f, 0.25f, 0.25f, 0.5f},
                               {0.75f, 0.75f, 0.75f, 1},
                               1,
                               {0.125f, 0.125f, 0.125f, 1}},
                              {"exclusion over a transparent bottom is the top", M::Exclusion, bottom, top, 1, top},
                              {"subtract over a transparent bottom is the top", M::Subtract, bottom, top, 1, top},
                              {"divide over a transparent bottom is the top", M::Divide, bottom, top, 1, top},
                              {"average over a transparent bottom is the top", M::Average, bottom, top, 1, top},
                          });
    expectEachPath<float>(
        blendSse41<float>,
        weightlessCases<float>({M::Exclusion, M::Subtract, M::Divide, M::Average}, {0.8f, 0.5f, 0.5f, 0.6f},
                               {0.4f, 0, -0.5f, 1}, {NoWeight::Opacity, NoWeight::TopAlpha, NoWeight::BothAlphas}));
}

}  // namespace

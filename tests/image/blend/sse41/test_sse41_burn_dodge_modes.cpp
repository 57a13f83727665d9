// Float multiply, burn, add, screen and dodge modes of the SSE4.1 build:
// worked pixels to the last bit on the four-pixel body and alone, the guards
// that test equality only, and the composite at partial alpha.
#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"
#include "tests/image/blend/simd/WeightlessCases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse41;

// Opaque pixels at op 1: the output colour is the blend value.
TEST(Sse41FloatBurnDodgeModes, OpaqueBlendValues) {
    expectEachPath<float>(blendSse41<float>, {
        {"multiply", M::Multiply, {0.5f, 0.25f, 1, 1}, {0.25f, 0.5f, 0.75f, 1}, 1, {0.125f, 0.125f, 0.75f, 1}},
        {"colour burn: guard on a black top, 1 - 0.5, 1 - 1.5 clamped", M::ColorBurn, {0.3f, 0.75f, 0.25f, 1},
         {0, 0.5f, 0.5f, 1}, 1, {0, 0.5f, 0, 1}},
        {"colour burn: no guard below 0, guard on white over black, 1 - 4 clamped", M::ColorBurn, {0.5f, 1, 0, 1},
         {-0.5f, 0, 0.25f, 1}, 1, {2, 0, 0, 1}},
        {"linear burn", M::LinearBurn, {0.75f, 0.25f, 1, 1}, {0.5f, 0.5f, 0, 1}, 1, {0.25f, 0, 0, 1}},
        {"add, not clamped", M::Add, {0.75f, 0.25f, -0.5f, 1}, {0.5f, 0.5f, 0.25f, 1}, 1, {1.25f, 0.75f, -0.25f, 1}},
        {"screen", M::Screen, {0.5f, 0.25f, 1, 1}, {0.5f, 0.5f, 0, 1}, 1, {0.75f, 0.625f, 1, 1}},
        {"colour dodge: guard on a white top over black, 0.25 / 0.5, 1.5 clamped", M::ColorDodge, {0, 0.25f, 0.75f, 1},
         {1, 0.5f, 0.5f, 1}, 1, {1, 0.5f, 1, 1}},
        {"colour dodge: no guard above 1", M::ColorDodge, {0.5f, 0, 1, 1}, {2, 1, 0, 1}, 1, {-0.5f, 1, 1, 1}},
        {"linear dodge clamps a bottom above 1 too", M::LinearDodge, {0.75f, 0.25f, 1.5f, 1}, {0.5f, 0.5f, 0, 1}, 1,
         {1, 0.75f, 1, 1}},
    });
}

TEST(Sse41FloatBurnDodgeModes, PartialAlphaAndOpacity) {
    expectEachPath<float>(blendSse41<float>, {
        {"multiply, k = 2/3", M::Multiply, {0.5f, 0.5f, 0.5f, 0.5f}, {1, 0.5f, 0, 0.5f}, 1,
         {0.666666687f, 0.416666657f, 0.166666657f, 0.75f}},
        {"add over a transparent bottom is the top", M::Add, {0.75f, 0.5f, 0.25f, 0}, {0.5f, 0.5f, 0.5f, 1}, 0.5f,
         {0.5f, 0.5f, 0.5f, 0.5f}},
    });
    expectEachPath<float>(blendSse41<float>,
                          weightlessCases<float>({M::Multiply, M::ColorBurn, M::LinearBurn, M::Add, M::Screen,
                                                  M::ColorDodge, M::LinearDodge},
                                                 {0.3f, 0.75f, 0.25f, 0.6f}, {0.2f, 0.5f, 0.9f, 1},
                                                 {NoWeight::Opacity, NoWeight::TopAlpha, NoWeight::BothAlphas}));
}

}  // namespace

// Float Normal of the SSSE3 build: worked pixels to the last bit on both
// paths, nothing clamped, and the union alpha whichever path a pixel takes.
#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSsse3;

TEST(Ssse3FloatNormal, WorkedPixels) {
    expectEachPath<float>(blendSsse3<float>, {
        {"half over half", M::Normal, {0.2f, 0.4f, 0.6f, 0.5f}, {1.0f, 0.0f, 0.5f, 0.5f}, 1.0f,
         {0.733333349f, 0.133333325f, 0.533333361f, 0.75f}},
        // (Ct - Cb) + Cb, not the top's 0.1.
        {"opaque over transparent", M::Normal, {0.7f, 0.7f, 0.7f, 0.0f}, {0.1f, 0.1f, 0.1f, 1.0f}, 1.0f,
         {0.100000024f, 0.100000024f, 0.100000024f, 1.0f}},
        {"colours outside [0, 1] stay unclamped", M::Normal, {0.25f, 0.5f, 0.75f, 1.0f}, {2.0f, -1.0f, 0.5f, 1.0f},
         0.5f, {1.125f, -0.25f, 0.625f, 1.0f}},
    });
}

TEST(Ssse3FloatNormal, TopWithoutWeightKeepsTheBottom) {
    const FPx bottom{0.2f, 0.4f, 0.6f, 0.5f}, top{1.0f, 0.0f, 0.5f, 0.5f};
    expectEachPath<float>(blendSsse3<float>, {
        {"op 0", M::Normal, bottom, top, 0.0f, bottom},
        {"top alpha 0", M::Normal, bottom, {1.0f, 0.0f, 0.5f, 0.0f}, 1.0f, bottom},
        {"both alphas 0", M::Normal, {0.2f, 0.4f, 0.6f, 0.0f}, {1.0f, 0.0f, 0.5f, 0.0f}, 1.0f,
         {0.2f, 0.4f, 0.6f, 0.0f}},
    });
}

}  // namespace

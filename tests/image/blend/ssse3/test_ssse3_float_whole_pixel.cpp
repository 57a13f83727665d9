// Float whole-pixel modes of the SSSE3 build (darken, lighten, the
// premultiplied burn, dodge and difference, soft light, add alpha,
// premultiplied over): worked pixels on both paths, and where the pixel
// alone parts from the four-pixel body.
#include <limits>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSsse3;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// "The top's colour up to the last bit."
constexpr float kLastBit = 6e-8f;

TEST(Ssse3FloatWholePixel, TopAtOpacityZero) {
    const FPx bottom{0.25f, 0.5f, 0.75f, 1.0f}, top{0.5f, 0.125f, 0.25f, 1.0f};
    expectEachPath<float>(blendSsse3<float>, {
        {"darken", M::Darken, bottom, top, 0.0f, bottom},
        {"lighten", M::Lighten, bottom, top, 0.0f, bottom},
        {"soft light", M::SoftLight, bottom, top, 0.0f, bottom},
        {"add alpha", M::AddAlpha, bottom, top, 0.0f, bottom},
        // The top's colour counts as premultiplied: not scaled by the opacity.
        {"premultiplied over adds the top", M::PremultipliedOver, bottom, top, 0.0f, {0.75f, 0.625f, 1.0f, 1.0f}},
    });
}

TEST(Ssse3FloatWholePixel, DarkenAndLighten) {
    const FPx light{0.8f, 0.8f, 0.8f, 1.0f}, dark{0.4f, 0.4f, 0.4f, 1.0f};
    const FPx clearBottom{0.7f, 0.7f, 0.7f, 0.0f}, top{0.3f, 0.6f, 0.9f, 1.0f};
    expectEachPath<float>(blendSsse3<float>, {
        {"darken", M::Darken, light, dark, 1.0f, dark},
        {"lighten", M::Lighten, light, dark, 1.0f, light},
        {"darken over a transparent bottom", M::Darken, clearBottom, top, 1.0f, top, std::nullopt, kLastBit},
        {"lighten over a transparent bottom", M::Lighten, clearBottom, top, 1.0f, top, std::nullopt, kLastBit},
    });
}

TEST(Ssse3FloatWholePixel, PremultipliedBurnDodgeDifference) {
    const FPx opaque{0.3f, 0.6f, 0.9f, 1.0f}, thin{0.3f, 0.6f, 0.9f, 0.3f};
    const FPx clearBottom{0.3f, 0.6f, 0.9f, 0.0f}, clearTop{0.2f, 0.5f, 0.7f, 0.0f};
    // Aout rounds to 0.99999994, so 1 - 1 / Aout.
    const float belowZero = -0.00000011920929f;
    expectEachPath<float>(blendSsse3<float>, {
        {"burn, black top over opaque", M::ColorBurnPremultiplied, opaque, {0, 0, 0, 1}, 1.0f, {0, 0, 0, 1}},
        {"burn, black top over alpha 0.3", M::ColorBurnPremultiplied, thin, {0, 0, 0, 1}, 1.0f,
         {belowZero, belowZero, belowZero, 0.99999994f}},
        {"burn, both alphas 0", M::ColorBurnPremultiplied, clearBottom, clearTop, 1.0f, {1, 1, 1, 0}},
        {"dodge, white top over opaque", M::ColorDodgePremultiplied, opaque, {1, 1, 1, 1}, 1.0f, {1, 1, 1, 1}},
        {"dodge, both alphas 0", M::ColorDodgePremultiplied, clearBottom, clearTop, 1.0f, {0, 0, 0, 0}},
        {"difference, both alphas 0", M::DifferencePremultiplied, clearBottom, clearTop, 1.0f, {0, 0, 0, 0}},
        {"difference of equal opaque pixels", M::DifferencePremultiplied, opaque, opaque, 1.0f, {0, 0, 0, 1}},
    });
}

TEST(Ssse3FloatWholePixel, SoftLightLowBranchSumsInTwoOrders) {
    const FPx tenth{0.1f, 0.1f, 0.1f, 1.0f};
    expectEachPath<float>(blendSsse3<float>, {
        {"grey 0.1 under 0.1", M::SoftLight, tenth, tenth, 1.0f, {0.0280000046f, 0.0280000046f, 0.0280000046f, 1.0f},
         FPx{0.0279999971f, 0.0279999971f, 0.0279999971f, 1.0f}},
    });
}

TEST(Ssse3FloatWholePixel, AddAlphaAndPremultipliedOver) {
    expectEachPath<float>(blendSsse3<float>, {
        // A = min(1.25, 1) and k' = 0.5 / 1.
        {"add alpha limits the sum to 1", M::AddAlpha, {0.25f, 0.25f, 0.25f, 0.75f}, {0.75f, 0.75f, 0.75f, 0.5f}, 1.0f,
         {0.5f, 0.5f, 0.5f, 1.0f}},
        // The four-pixel min(NaN, 1) gives 1; the pixel alone's min(1, NaN) NaN.
        {"add alpha of a NaN sum", M::AddAlpha, {0.25f, 0.25f, 0.25f, kNaN}, {0.75f, 0.75f, 0.75f, 0.5f}, 1.0f,
         {0.5f, 0.5f, 0.5f, 1.0f}, FPx{0.5f, 0.5f, 0.5f, kNaN}},
        {"premultiplied over a transparent bottom", M::PremultipliedOver, {0.3f, 0.6f, 0.9f, 0.0f},
         {0.5f, 0.5f, 0.5f, 0.5f}, 1.0f, {1.0f, 1.0f, 1.0f, 0.5f}},
        // Aout = 0: the body keeps Cb, the pixel alone takes Cb x (1 - At').
        {"premultiplied over a bottom of alpha -1", M::PremultipliedOver, {0.25f, 0.5f, 1.0f, -1.0f},
         {0.8f, 0.8f, 0.8f, 0.5f}, 1.0f, {0.25f, 0.5f, 1.0f, 0.0f}, FPx{0.125f, 0.25f, 0.5f, 0.0f}},
    });
}

}  // namespace

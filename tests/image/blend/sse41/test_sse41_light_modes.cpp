// Float overlay, hard, linear, vivid and pin light, hard mix and difference
// of the SSE4.1 build: where each split sends its threshold, the clamps and
// guards, and the composite, to the last bit on the four-pixel body and alone.
#include <string>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse41;

// One channel's example, opaque at op 1, in all three colour channels.
Case<float> opaque(const std::string& name, M mode, float cb, float ct, float want) {
    // Grey colours in all three channels, with both alphas and the opacity at 1, so the expected
    // colour is the mode's blend value passed through the composite, which can still move its last
    // bit.
    return {name, mode, {cb, cb, cb, 1}, {ct, ct, ct, 1}, 1, {want, want, want, 1}};
}

// Overlay splits on the bottom and hard light on the top. A channel of exactly 0.5 on the
// splitting side goes to the screen arm, which rounds 0.1 differently from the product arm.
TEST(Sse41FloatLightModes, OverlayAndHardLight) {
    expectEachPath<float>(blendSse41<float>, {
        opaque("overlay 0.25 under 0.5", M::Overlay, 0.25f, 0.5f, 0.25f),
        opaque("overlay 0.75 under 0.5", M::Overlay, 0.75f, 0.5f, 0.75f),
        // The product arm would give 0.100000001.
        opaque("overlay: bottom 0.5 takes the screen arm", M::Overlay, 0.5f, 0.1f, 0.100000024f),
        opaque("hard light: top 0.5 takes the screen arm", M::HardLight, 0.1f, 0.5f, 0.100000024f),
        opaque("hard light 0.5 under 0.25", M::HardLight, 0.5f, 0.25f, 0.25f),
        opaque("hard light 0.5 under 0.75", M::HardLight, 0.5f, 0.75f, 0.75f),
    });
}

TEST(Sse41FloatLightModes, LinearLight) {
    expectEachPath<float>(blendSse41<float>, {
        // The lower arm would give 0.299999952.
        opaque("top 0.5 gives the bottom exactly", M::LinearLight, 0.3f, 0.5f, 0.300000012f),
        opaque("lower arm clamped at 0", M::LinearLight, 0.25f, 0.25f, 0),
        opaque("upper arm clamped at 1", M::LinearLight, 0.75f, 0.75f, 1),
        opaque("lower arm has no upper clamp", M::LinearLight, 1.75f, 0.25f, 1.25f),
    });
}

TEST(Sse41FloatLightModes, VividLight) {
    expectEachPath<float>(blendSse41<float>, {
        opaque("black top over white", M::VividLight, 1, 0, 0),
        opaque("white top over black", M::VividLight, 0, 1, 1),
        // B is the bottom, 0.100000001 (the burn arm would give
        // 0.100000024); the composite rounds it down.
        opaque("top 0.5 takes the dodge arm", M::VividLight, 0.1f, 0.5f, 0.0999999940f),
        opaque("burn clamped at 0", M::VividLight, 0.2f, 0.25f, 0),
        opaque("burn", M::VividLight, 0.8f, 0.25f, 0.600000024f),
        opaque("dodge", M::VividLight, 0.4f, 0.75f, 0.800000012f),
        opaque("dodge clamped at 1", M::VividLight, 0.9f, 0.75f, 1),
        opaque("burn by a negative top, unguarded", M::VividLight, 0.5f, -0.25f, 2),
        opaque("dodge by a top above 1, unguarded", M::VividLight, 0.5f, 1.25f, -1),
    });
}

TEST(Sse41FloatLightModes, PinLight) {
    expectEachPath<float>(blendSse41<float>, {
        opaque("lower arm takes twice the top", M::PinLight, 0.5f, 0.2f, 0.400000006f),
        opaque("lower arm keeps the darker bottom", M::PinLight, 0.3f, 0.2f, 0.3f),
        opaque("upper arm, 2 (0.9 - 0.5) in single precision", M::PinLight, 0.5f, 0.9f, 0.799999952f),
        opaque("top 0.5 takes the upper arm", M::PinLight, 0.6f, 0.5f, 0.6f),
    });
}

// Hard mix thresholds the vivid light value at 0.5, and 0.5 itself goes to 1. Burn of 0.6 under
// 0.25 gives 0.2, hence 0; dodge of 0.3 under 0.75 gives 0.6, hence 1.
TEST(Sse41FloatLightModes, HardMix) {
    expectEachPath<float>(blendSse41<float>, {
        opaque("vivid value exactly 0.5", M::HardMix, 0.5f, 0.5f, 1),
        opaque("0.1 under 0.5", M::HardMix, 0.1f, 0.5f, 0),
        opaque("black top over 0.7", M::HardMix, 0.7f, 0, 0),
        opaque("black top over white", M::HardMix, 1, 0, 0),
        opaque("white top over 0.3", M::HardMix, 0.3f, 1, 1),
        opaque("white top over black", M::HardMix, 0, 1, 1),
        opaque("burn up to 1", M::HardMix, 0.8f, 0.25f, 1),
        opaque("burn down to 0", M::HardMix, 0.6f, 0.25f, 0),
        opaque("dodge up to 1", M::HardMix, 0.3f, 0.75f, 1),
        opaque("dodge down to 0", M::HardMix, 0.2f, 0.75f, 0),
    });
}

// A negative bottom still gives the absolute difference: -0.5 against 0.25 is 0.75.
TEST(Sse41FloatLightModes, Difference) {
    expectEachPath<float>(blendSse41<float>, {
        opaque("0.25 under 0.75", M::Difference, 0.25f, 0.75f, 0.5f),
        opaque("0.75 under 0.25", M::Difference, 0.75f, 0.25f, 0.5f),
        opaque("a negative bottom", M::Difference, -0.5f, 0.25f, 0.75f),
    });
}

// The blend value 0.5 of difference (0.25 under 0.75) through the composite.
TEST(Sse41FloatLightModes, Composite) {
    const Px<float> quarter{0.25f, 0.25f, 0.25f, 0}, threeQuarters{0.75f, 0.75f, 0.75f, 0};
    // Returns a copy of the pixel with the given alpha, leaving quarter and threeQuarters
    // unchanged.
    const auto with = [](Px<float> p, float alpha) {
        p[3] = alpha;
        return p;
    };
    // With an opaque bottom at opacity 0.5, the colour lies halfway between the bottom 0.25 and
    // the blend value 0.5, which is 0.375. With both alphas at 0.5, the union alpha is 0.5 + 0.5 -
    // 0.25 = 0.75.
    expectEachPath<float>(blendSse41<float>, {
        {"both alphas 0.5", M::Difference, with(quarter, 0.5f), with(threeQuarters, 0.5f), 1,
         {0.5f, 0.5f, 0.5f, 0.75f}},
        {"transparent top", M::Difference, with(quarter, 0.5f), with(threeQuarters, 0), 1, with(quarter, 0.5f)},
        {"op 0", M::Difference, with(quarter, 0.5f), with(threeQuarters, 1), 0, with(quarter, 0.5f)},
        {"transparent bottom", M::Difference, with(quarter, 0), with(threeQuarters, 1), 1, with(threeQuarters, 1)},
        {"both transparent", M::Difference, with(quarter, 0), with(threeQuarters, 0), 1, with(quarter, 0)},
        {"op 0.5", M::Difference, with(quarter, 1), with(threeQuarters, 1), 0.5f, {0.375f, 0.375f, 0.375f, 1}},
        {"overlay at alphas 0.5", M::Overlay, with(quarter, 0.5f), {0.5f, 0.5f, 0.5f, 0.5f}, 1,
         {0.333333343f, 0.333333343f, 0.333333343f, 0.75f}},
    });
}

}  // namespace

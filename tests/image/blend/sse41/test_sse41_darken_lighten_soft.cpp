// Float Darken, Lighten and SoftLight of the SSE4.1 build: worked pixels on
// the four-pixel body and alone, and SoftLight's pixels alone, whose low
// branch multiplies in another order than the lanes.
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"
#include "tests/image/blend/simd/RandomPixels.h"
#include "tests/image/blend/simd/Rows.h"
#include "tests/image/blend/simd/WeightlessCases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse41;

// Opaque pairs at op 1 give k = 1, so out = (X - Cb) + Cb: X up to the
// rounding of that mix, two units in the last place around 0.5.
constexpr float kMixRounding = 1.2e-7f;

TEST(Sse41FloatDarkenLightenSoft, WorkedExamples) {
    expectEachPath<float>(blendSse41<float>, {
        {"darken: the darker top", M::Darken, {0.6f, 0.6f, 0.6f, 1}, {0.3f, 0.3f, 0.3f, 1}, 1, {0.3f, 0.3f, 0.3f, 1},
         kMixRounding},
        {"darken: a half-transparent bottom is pulled toward white, m = 0.6", M::Darken, {0.2f, 0.2f, 0.2f, 0.5f},
         {0.6f, 0.6f, 0.6f, 1}, 1, {0.6f, 0.6f, 0.6f, 1}, kMixRounding},
        {"darken: a transparent bottom is white, a top above 1 gives 1", M::Darken, {0.2f, 0.2f, 0.2f, 0},
         {0.7f, 1, 1.5f, 1}, 1, {0.7f, 1, 1, 1}, kMixRounding},
        {"darken at At' = 0.5 over Ab = 0.5: k = 2/3", M::Darken, {0.4f, 0.4f, 0.4f, 0.5f}, {0.6f, 0.6f, 0.6f, 1},
         0.5f, {0.5333333f, 0.5333333f, 0.5333333f, 0.75f}, 5e-6f},
        {"lighten: the lighter bottom, a float bottom above 1 kept", M::Lighten, {0.6f, 2, 0.6f, 1},
         {0.3f, 0.5f, 0.3f, 1}, 1, {0.6f, 2, 0.6f, 1}, kMixRounding},
        {"lighten: a half-transparent bottom is pulled toward black, p = 0.4", M::Lighten, {0.8f, 0.8f, 0.8f, 0.5f},
         {0.6f, 0.6f, 0.6f, 1}, 1, {0.6f, 0.6f, 0.6f, 1}, kMixRounding},
        {"lighten: a transparent bottom is black", M::Lighten, {0.6f, 0.6f, 0.6f, 0}, {-0.25f, -0.25f, -0.25f, 1}, 1,
         {0, 0, 0, 1}, kMixRounding},
        {"soft light: low branch, polynomial D = 0.448, T - 1 = 0", M::SoftLight, {0.2f, 0.2f, 0.7f, 1},
         {0.3f, 0.8f, 0.5f, 1}, 1, {0.136f, 0.3488f, 0.7f, 1}, kMixRounding},
        {"soft light over a transparent bottom, low branch at V = 0.5", M::SoftLight, {0.25f, 0.6f, 0.9f, 0},
         {0.2f, 0.2f, 0.2f, 1}, 1, {0.35f, 0.35f, 0.35f, 1}, kMixRounding},
        {"soft light over a transparent bottom, square root of V = 0.5", M::SoftLight, {0.25f, 0.6f, 0.9f, 0},
         {0.9f, 0.9f, 0.9f, 1}, 1, {0.66569f, 0.66569f, 0.66569f, 1}, 7e-6f},
        {"soft light at V = 0.25 takes D = 0.5", M::SoftLight, {0.25f, 0.25f, 0.25f, 1}, {0.75f, 0.75f, 0.75f, 1}, 1,
         {0.375f, 0.375f, 0.375f, 1}, kMixRounding},
    });
}

// Each of the three modes is tried with a top that carries no weight: zero opacity, a clear top,
// or both alphas clear. Every case must give back the bottom unchanged.
TEST(Sse41FloatDarkenLightenSoft, TopWithoutWeightLeavesTheBottom) {
    expectEachPath<float>(
        blendSse41<float>,
        weightlessCases<float>({M::Darken, M::Lighten, M::SoftLight}, {0.3f, 0.6f, 0.9f, 0.7f}, {0.1f, 0.2f, 0.8f, 1},
                               {NoWeight::Opacity, NoWeight::TopAlpha, NoWeight::BothAlphas}));
}

// Opaque pixels at op 1 (k = 1) with top channels below 0.5, where the two
// products of the low branch round apart.
TEST(Sse41FloatDarkenLightenSoft, SoftLightAloneMultipliesTheLowBranchInItsOwnOrder) {
    // Every top channel is below 0.5, so all three channels take the low branch. Opaque pixels at
    // op 1 keep k at 1, so only the product order can move the result.
    const Px<float> bottom{0.2f, 0.48f, 0.55f, 1}, top{0.05f, 0.2f, 0.2f, 1};
    // Recomputes one channel in float. v is the bottom mixed by its alpha, which here is a factor
    // of 1.0. t is 2 Ct. The mix back toward Cb uses k = 1.
    auto lowBranch = [](float cb, float ct, bool pixelOrder) {
        const float v = (cb + -0.5f) * 1.0f + 0.5f;
        const float t = ct + ct;
        // Both orders form v (1 - v)(1 - 2 Ct) but pair the factors differently, so they can round
        // apart by a unit in the last place.
        const float x = pixelOrder ? v - (1.0f - v) * ((1.0f - t) * v) : v - ((1.0f - v) * v) * (1.0f - t);
        return (x - cb) * 1.0f + cb;
    };
    // inGroup sends the pixel through the four-pixel loop; alone sends it through the per-pixel
    // path.
    const Px<float> body = inGroup(blendSse41<float>, M::SoftLight, bottom, top, 1);
    const Px<float> alone = simdtest::alone(blendSse41<float>, M::SoftLight, bottom, top, 1);
    for (int ch = 0; ch < 3; ++ch) {
        const float lanes = lowBranch(bottom[ch], top[ch], false), pixel = lowBranch(bottom[ch], top[ch], true);
        // Guards the test itself: if this channel rounded alike in both orders, the two checks
        // below would prove nothing about which order each path uses.
        ASSERT_NE(bitsOf(lanes), bitsOf(pixel)) << "channel " << ch << " does not tell the orders apart";
        EXPECT_TRUE(valueMatches(body[ch], lanes)) << "four-pixel body, channel " << ch;
        EXPECT_TRUE(valueMatches(alone[ch], pixel)) << "pixel alone, channel " << ch;
    }
    // Alpha is 1 on both paths, whatever the product order.
    EXPECT_TRUE(valueMatches(body[3], 1));
    EXPECT_TRUE(valueMatches(alone[3], 1));
}

// The high branch rounds alike on both paths, and so does the alpha.
TEST(Sse41FloatDarkenLightenSoft, SoftLightAloneEqualsTheBodyForTopsFromOneHalf) {
    constexpr size_t kPixels = 128;
    std::mt19937 random(1503);
    const std::vector<FPx> bottom = randomRow<float>(kPixels, random);
    std::vector<FPx> top = randomRow<float>(kPixels, random);
    // Maps each colour channel into [0.5, 1] so every channel takes the high branch. The alpha
    // stays random.
    for (FPx& p : top)
        for (size_t ch = 0; ch < 3; ++ch) p[ch] = 0.5f + 0.5f * p[ch];
    for (float op : {0.5f, 1.0f}) {
        // An output shift of 0 groups the row by four, while a shift of 4 sends every pixel alone.
        // Both rows must agree pixel for pixel at both opacities.
        const std::vector<FPx> grouped =
            blendRow(blendSse41<float>, int32_t(M::SoftLight), bottom, top, op, ImageShifts{0, 0, 0});
        const std::vector<FPx> alone =
            blendRow(blendSse41<float>, int32_t(M::SoftLight), bottom, top, op, ImageShifts{4, 0, 0});
        for (size_t i = 0; i < kPixels; ++i)
            EXPECT_TRUE(pixelMatches(alone[i], grouped[i]))
                << "op " << op << ", bottom " << text(bottom[i]) << ", top " << text(top[i]);
    }
}

}  // namespace

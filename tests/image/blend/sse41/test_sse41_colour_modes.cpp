// Float colour modes of the SSE4.1 build (darker and lighter colour, hue,
// saturation, color, luminosity): worked pixels on both paths, the unguarded
// clip, and how far a pixel computed alone may stray from the four-pixel body.
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"
#include "tests/image/blend/simd/WeightlessCases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse41;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Results written to five digits.
constexpr float kNear = 1e-5f;
// Whole-number or chosen colours that only the composite's rounding (and,
// alone, the other luma sums) moves off.
constexpr float kRounded = 2e-6f;
// How far the scalar luma shift and clip of a pixel alone may take it from
// the four-pixel body, for colours in [0, 1].
constexpr float kAloneDrift = 2e-6f;

const Px<float> kWarm{0.8f, 0.2f, 0.1f, 1}, kCool{0.1f, 0.5f, 0.9f, 1};

TEST(Sse41FloatColourModes, WorkedExamples) {
    expectEachPath<float>(blendSse41<float>, {
        {"darker colour takes the bottom, whose luma is lower", M::DarkerColor, kWarm, kCool, 1, kWarm, 1e-7f},
        {"lighter colour takes the top", M::LighterColor, kWarm, kCool, 1, kCool, 1e-7f},
        {"hue", M::Hue, kWarm, kCool, 1, {0.0855f, 0.4355f, 0.7855f, 1}, kNear},
        {"saturation", M::Saturation, kWarm, kCool, 1, {0.86157f, 0.17586f, 0.06157f, 1}, kNear},
        {"color", M::Color, kWarm, kCool, 1, {0.045f, 0.445f, 0.845f, 1}, kNear},
        {"luminosity", M::Luminosity, kWarm, kCool, 1, {0.855f, 0.255f, 0.155f, 1}, kNear},
        // dL is exactly 0 in either order of the luma sum: the top wins.
        {"equal luma, darker colour takes the top", M::DarkerColor, {0.5f, 0.11f, 0, 1}, {0.5f, 0, 0.59f, 1}, 1,
         {0.5f, 0, 0.59f, 1}},
        {"equal luma, lighter colour takes the top", M::LighterColor, {0.5f, 0.11f, 0, 1}, {0.5f, 0, 0.59f, 1}, 1,
         {0.5f, 0, 0.59f, 1}},
        {"hue of a grey bottom is that grey", M::Hue, {0.4f, 0.4f, 0.4f, 1}, {1, 0, 0, 1}, 1, {0.4f, 0.4f, 0.4f, 1},
         kRounded},
        {"hue of a grey top is the bottom's luma in grey", M::Hue, {1, 0, 0, 1}, {0.5f, 0.5f, 0.5f, 1}, 1,
         {0.3f, 0.3f, 0.3f, 1}, kRounded},
        {"hue, the top's red and green tied at the maximum both take s", M::Hue, kWarm, {0.9f, 0.9f, 0.1f, 1}, 1,
         {0.41461f, 0.41461f, 0, 1}, kNear},
        {"luminosity of red under white clips down to white", M::Luminosity, {1, 0, 0, 1}, {1, 1, 1, 1}, 1,
         {1, 1, 1, 1}, kRounded},
        {"color of red over black clips up to black", M::Color, {0, 0, 0, 1}, {1, 0, 0, 1}, 1, {0, 0, 0, 1}, kRounded},
        // x comes from the shifted colour, before the lower clip; taken
        // again after it, red would come out 1.0.
        {"color through both clip steps", M::Color, {0.5f, 0.5f, 0.5f, 1}, {2, -1, 0, 1}, 1,
         {0.74752f, 0.37437f, 0.49876f, 1}, kNear},
        {"luminosity at partial alpha and opacity", M::Luminosity, {0.8f, 0.2f, 0.1f, 0.5f}, kCool, 0.5f,
         {0.585f, 0.31833f, 0.385f, 0.75f}, kNear},
    });
}

TEST(Sse41FloatColourModes, TopWithoutWeightLeavesTheBottom) {
    expectEachPath<float>(
        blendSse41<float>,
        weightlessCases<float>({M::DarkerColor, M::LighterColor, M::Hue, M::Saturation, M::Color, M::Luminosity},
                               {0.8f, 0.2f, 0.1f, 0.6f}, kCool,
                               {NoWeight::Opacity, NoWeight::TopAlpha, NoWeight::BothAlphas}));
}

// A shifted grey whose luma equals its minimum or maximum divides 0 by 0 in
// the clip: the colour is NaN, whatever the opacity, and the alpha stays.
TEST(Sse41FloatColourModes, ClipOfAGreyAtItsLumaIsNaN) {
    const float grey = fromBits(0x3F41C1C3);  // 0.75686282
    const Px<float> lost{kNaN, kNaN, kNaN, 1};
    expectEachPath<float>(blendSse41<float>, {
        {"color of grey over grey -0.5", M::Color, {-0.5f, -0.5f, -0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}, 1, lost},
        {"color of grey over grey 1.5", M::Color, {1.5f, 1.5f, 1.5f, 1}, {0.5f, 0.5f, 0.5f, 1}, 1, lost},
        {"luminosity of black over grey 0x3F41C1C3, op 1", M::Luminosity, {grey, grey, grey, 1}, {0, 0, 0, 1}, 1, lost},
        {"the same at op 0.5", M::Luminosity, {grey, grey, grey, 1}, {0, 0, 0, 1}, 0.5f, lost},
        {"the same at op 0", M::Luminosity, {grey, grey, grey, 1}, {0, 0, 0, 1}, 0, lost},
    });
}

struct RandomPair {
    Px<float> bottom, top;
    float op;
};

// Colours in [0, 1]; every other pair opaque at full opacity.
std::vector<RandomPair> randomPairs(size_t count, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    std::vector<RandomPair> pairs(count);
    for (size_t i = 0; i < count; ++i) {
        RandomPair& p = pairs[i];
        for (int c = 0; c < 4; ++c) p.bottom[size_t(c)] = unit(rng), p.top[size_t(c)] = unit(rng);
        p.op = unit(rng);
        if (i % 2 == 0) p.bottom[3] = p.top[3] = p.op = 1;
    }
    return pairs;
}

TEST(Sse41FloatColourModes, ComponentModesAloneStayNearTheBody) {
    const std::vector<RandomPair> pairs = randomPairs(400, 0x5EED26u);
    for (M mode : {M::Hue, M::Saturation, M::Color, M::Luminosity}) {
        float worst = 0;
        size_t worstAt = 0;
        for (size_t i = 0; i < pairs.size(); ++i) {
            const RandomPair& p = pairs[i];
            const Px<float> body = inGroup(blendSse41<float>, mode, p.bottom, p.top, p.op);
            const Px<float> alone = simdtest::alone(blendSse41<float>, mode, p.bottom, p.top, p.op);
            ASSERT_EQ(bitsOf(alone[3]), bitsOf(body[3])) << "mode " << int(mode) << ", pair " << i;
            for (int c = 0; c < 3; ++c) {
                ASSERT_FALSE(std::isnan(body[c]) || std::isnan(alone[c])) << "mode " << int(mode) << ", pair " << i;
                const float drift = std::fabs(alone[c] - body[c]);
                if (drift > worst) worst = drift, worstAt = i;
            }
        }
        const RandomPair& w = pairs[worstAt];
        EXPECT_LE(worst, kAloneDrift) << "mode " << int(mode) << ", bottom (" << w.bottom[0] << ", " << w.bottom[1]
                                      << ", " << w.bottom[2] << ", " << w.bottom[3] << "), top (" << w.top[0] << ", "
                                      << w.top[1] << ", " << w.top[2] << ", " << w.top[3] << "), op " << w.op;
    }
}

// Away from equal luma, a pixel alone picks the same input as the body and
// composites it by the same steps.
TEST(Sse41FloatColourModes, LumaChoiceAloneMatchesTheBody) {
    const std::vector<RandomPair> pairs = randomPairs(400, 0x5EED06u);
    for (M mode : {M::DarkerColor, M::LighterColor}) {
        for (size_t i = 0; i < pairs.size(); ++i) {
            const RandomPair& p = pairs[i];
            const double dL = 0.3 * (double(p.top[0]) - p.bottom[0]) + 0.59 * (double(p.top[1]) - p.bottom[1]) +
                              0.11 * (double(p.top[2]) - p.bottom[2]);
            if (std::fabs(dL) < 1e-5) continue;
            const Px<float> body = inGroup(blendSse41<float>, mode, p.bottom, p.top, p.op);
            const Px<float> alone = simdtest::alone(blendSse41<float>, mode, p.bottom, p.top, p.op);
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(bitsOf(alone[c]), bitsOf(body[c])) << "mode " << int(mode) << ", pair " << i
                                                                   << ", channel " << c;
        }
    }
}

}  // namespace

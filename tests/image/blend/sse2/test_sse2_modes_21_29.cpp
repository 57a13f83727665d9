// Difference to Luminosity in the SSE2 build at float and 16 bits: the
// worked pixels on the four-pixel body and alone, the unclamped Subtract and
// Divide, the non-separable modes within the rounding their figures carry,
// and opacity 0.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/FloatWordCases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse2;

// Figures worked to "up to rounding" or to the last bit of the exact ratio.
constexpr float kRounding = 1e-6f;
const float kTwoSevenths = 2.0f / 7.0f, kSixSevenths = 6.0f / 7.0f;
constexpr float kUlpAtTwoSevenths = 3e-8f, kUlpAtSixSevenths = 6e-8f;

std::vector<FloatOrWordCase> examples() {
    const FPx warm{0.2f, 0.4f, 0.6f, 1}, magenta{0.9f, 0.1f, 0.5f, 1};
    std::vector<FloatOrWordCase> examples = {
        Words{"16-bit channel by channel", M::Difference, {10000, 50000, 0, 65535}, {30000, 20000, 65535, 65535}, 1,
              {20000, 30000, 65535, 65535}},

        Floats{"both alphas 0 give black", M::DifferencePremultiplied, {0.2f, 0.4f, 0.6f, 0}, {0.9f, 0.1f, 0.5f, 0}, 1,
               {0, 0, 0, 0}},
        Floats{"half 0.8 under opaque 0.2", M::DifferencePremultiplied, {0.8f, 0.8f, 0.8f, 0.5f}, {0.2f, 0.2f, 0.2f, 1},
               1, {0.2f, 0.2f, 0.2f, 1}},

        Floats{"not clamped below 0", M::Subtract, {0.25f, 0.25f, 0.25f, 1}, {0.75f, 0.75f, 0.75f, 1}, 1,
               {-0.5f, -0.5f, -0.5f, 1}},
        // A composite of -0.1 stores 0, not the 6554 of a clamped blend value.
        Words{"16-bit below black at opacity 0.5", M::Subtract, {13107, 13107, 13107, 65535},
              {39321, 39321, 39321, 65535}, 0.5f, {0, 0, 0, 65535}},

        // Red and green: a top of 0 or below 0 gives 0; blue: 0.5 / 0.25.
        Floats{"the guard and an unclamped quotient", M::Divide, {0.5f, 0.5f, 0.5f, 1}, {0, -0.25f, 0.25f, 1}, 1,
               {0, 0, 2, 1}},
        Words{"16-bit above white, and tops of 0", M::Divide, {32768, 32768, 0, 65535}, {16384, 0, 0, 65535}, 1,
              {65535, 0, 0, 65535}},

        Floats{"hue of the top", M::Hue, warm, magenta, 1, {0.62f, 0.22f, 0.42f, 1}, std::nullopt, kRounding},
        Floats{"a grey top gives the bottom's luma", M::Hue, warm, {0.5f, 0.5f, 0.5f, 1}, 1,
               {0.362f, 0.362f, 0.362f, 1}, std::nullopt, kRounding},
        Floats{"a grey bottom stays grey", M::Saturation, {0.3f, 0.3f, 0.3f, 1}, magenta, 1, {0.3f, 0.3f, 0.3f, 1},
               std::nullopt, kRounding},
        Floats{"a grey bottom stays grey, whatever the top", M::Saturation, {0.3f, 0.3f, 0.3f, 1}, warm, 1,
               {0.3f, 0.3f, 0.3f, 1}, std::nullopt, kRounding},

        // Shifted to (1.2, 0.2, 0.2), then clipped from above.
        Floats{"red over grey 0.5", M::Color, {0.5f, 0.5f, 0.5f, 1}, {1, 0, 0, 1}, 1,
               {1, kTwoSevenths, kTwoSevenths, 1}, std::nullopt, kUlpAtTwoSevenths},
        Floats{"grey 0.9 over red", M::Luminosity, {1, 0, 0, 1}, {0.9f, 0.9f, 0.9f, 1}, 1,
               {1, kSixSevenths, kSixSevenths, 1}, std::nullopt, kUlpAtSixSevenths},
        // The lower clip leaves a green of about 2.5e-8.
        Floats{"black over green", M::Luminosity, {0, 1, 0, 1}, {0, 0, 0, 1}, 1, {0, 0, 0, 1}, std::nullopt, 1e-7f},

        // Opacity 0: DifferencePremultiplied computes Cb x Ab / Ab, and black
        // where Ab = 0.
        Floats{"opacity 0: Cb x Ab / Ab where Ab > 0", M::DifferencePremultiplied, {0.2f, 0.4f, 0.6f, 0.7f}, magenta, 0,
               {0.2f, 0.4f, 0.6f, 0.7f}, std::nullopt, 1e-7f},
        Floats{"opacity 0: black where Ab = 0", M::DifferencePremultiplied, {0.2f, 0.4f, 0.6f, 0}, magenta, 0,
               {0, 0, 0, 0}},
        Words{"16-bit opacity 0: black where Ab = 0", M::DifferencePremultiplied, {10000, 30000, 60000, 0},
              {50000, 20000, 65535, 65535}, 0, {0, 0, 0, 0}},
        Words{"16-bit opacity 0 keeps the bottom", M::DifferencePremultiplied, {10000, 30000, 60000, 40000},
              {50000, 20000, 65535, 65535}, 0, {10000, 30000, 60000, 40000}},
    };
    const std::vector<FloatOrWordCase> kept = keptAtOpacityZero(
        {M::Difference, M::Exclusion, M::Subtract, M::Divide, M::Hue, M::Saturation, M::Color, M::Luminosity},
        {0.2f, 0.4f, 0.6f, 0.7f}, magenta, {10000, 30000, 60000, 40000}, {50000, 20000, 65535, 65535});
    examples.insert(examples.end(), kept.begin(), kept.end());
    return examples;
}

TEST(Sse2Modes21To29, WorkedExamples) { expectEachPath(blendSse2<float>, blendSse2<uint16_t>, examples()); }

// A pixel of the head or the tail gets alpha 0.75 from two alphas of 0.5,
// and the colour the group gives it.
TEST(Sse2Modes21To29, APixelAloneMatchesTheGroup) {
    const FPx bottom{0.2f, 0.4f, 0.6f, 0.5f}, top{0.9f, 0.1f, 0.5f, 0.5f};
    for (M mode : {M::Difference, M::Exclusion, M::Subtract, M::Divide}) {
        SCOPED_TRACE(testing::Message() << "mode " << int(mode));
        const FPx group = inGroup(blendSse2<float>, int32_t(mode), bottom, top, 1);
        EXPECT_EQ(bitsOf(group[3]), bitsOf(0.75f)) << group[3];
        EXPECT_TRUE(pixelMatches(simdtest::alone(blendSse2<float>, int32_t(mode), bottom, top, 1), group));
    }
}

}  // namespace

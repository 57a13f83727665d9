// Difference to Luminosity in the SSE2 build at float and 16 bits: the
// worked pixels on the four-pixel body and alone, the unclamped Subtract and
// Divide, the non-separable modes within the rounding their figures carry,
// and opacity 0.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "Sse2FloatWordExamples.h"

namespace {

using namespace sse2examples;

// Figures worked to "up to rounding" or to the last bit of the exact ratio.
constexpr float kRounding = 1e-6f;
const float kTwoSevenths = 2.0f / 7.0f, kSixSevenths = 6.0f / 7.0f;
constexpr float kUlpAtTwoSevenths = 3e-8f, kUlpAtSixSevenths = 6e-8f;

std::vector<Example> examples() {
    const FPx warm{0.2f, 0.4f, 0.6f, 1}, magenta{0.9f, 0.1f, 0.5f, 1};
    std::vector<Example> examples = {
        {"16-bit channel by channel", M::Difference, 1,
         Words{{10000, 50000, 0, 65535}, {30000, 20000, 65535, 65535}, {20000, 30000, 65535, 65535}}},

        {"both alphas 0 give black", M::DifferencePremultiplied, 1,
         Floats{{0.2f, 0.4f, 0.6f, 0}, {0.9f, 0.1f, 0.5f, 0}, {0, 0, 0, 0}}},
        {"half 0.8 under opaque 0.2", M::DifferencePremultiplied, 1,
         Floats{{0.8f, 0.8f, 0.8f, 0.5f}, {0.2f, 0.2f, 0.2f, 1}, {0.2f, 0.2f, 0.2f, 1}}},

        {"not clamped below 0", M::Subtract, 1,
         Floats{{0.25f, 0.25f, 0.25f, 1}, {0.75f, 0.75f, 0.75f, 1}, {-0.5f, -0.5f, -0.5f, 1}}},
        // A composite of -0.1 stores 0, not the 6554 of a clamped blend value.
        {"16-bit below black at opacity 0.5", M::Subtract, 0.5f,
         Words{{13107, 13107, 13107, 65535}, {39321, 39321, 39321, 65535}, {0, 0, 0, 65535}}},

        // Red and green: a top of 0 or below 0 gives 0; blue: 0.5 / 0.25.
        {"the guard and an unclamped quotient", M::Divide, 1,
         Floats{{0.5f, 0.5f, 0.5f, 1}, {0, -0.25f, 0.25f, 1}, {0, 0, 2, 1}}},
        {"16-bit above white, and tops of 0", M::Divide, 1,
         Words{{32768, 32768, 0, 65535}, {16384, 0, 0, 65535}, {65535, 0, 0, 65535}}},

        {"hue of the top", M::Hue, 1, Floats{warm, magenta, {0.62f, 0.22f, 0.42f, 1}, std::nullopt, kRounding}},
        {"a grey top gives the bottom's luma", M::Hue, 1,
         Floats{warm, {0.5f, 0.5f, 0.5f, 1}, {0.362f, 0.362f, 0.362f, 1}, std::nullopt, kRounding}},
        {"a grey bottom stays grey", M::Saturation, 1,
         Floats{{0.3f, 0.3f, 0.3f, 1}, magenta, {0.3f, 0.3f, 0.3f, 1}, std::nullopt, kRounding}},
        {"a grey bottom stays grey, whatever the top", M::Saturation, 1,
         Floats{{0.3f, 0.3f, 0.3f, 1}, warm, {0.3f, 0.3f, 0.3f, 1}, std::nullopt, kRounding}},

        // Shifted to (1.2, 0.2, 0.2), then clipped from above.
        {"red over grey 0.5", M::Color, 1,
         Floats{{0.5f, 0.5f, 0.5f, 1}, {1, 0, 0, 1}, {1, kTwoSevenths, kTwoSevenths, 1}, std::nullopt,
                kUlpAtTwoSevenths}},
        {"grey 0.9 over red", M::Luminosity, 1,
         Floats{{1, 0, 0, 1}, {0.9f, 0.9f, 0.9f, 1}, {1, kSixSevenths, kSixSevenths, 1}, std::nullopt,
                kUlpAtSixSevenths}},
        // The lower clip leaves a green of about 2.5e-8.
        {"black over green", M::Luminosity, 1,
         Floats{{0, 1, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, std::nullopt, 1e-7f}},

        // Opacity 0: DifferencePremultiplied computes Cb x Ab / Ab, and black
        // where Ab = 0.
        {"opacity 0: Cb x Ab / Ab where Ab > 0", M::DifferencePremultiplied, 0,
         Floats{{0.2f, 0.4f, 0.6f, 0.7f}, magenta, {0.2f, 0.4f, 0.6f, 0.7f}, std::nullopt, 1e-7f}},
        {"opacity 0: black where Ab = 0", M::DifferencePremultiplied, 0,
         Floats{{0.2f, 0.4f, 0.6f, 0}, magenta, {0, 0, 0, 0}}},
        {"16-bit opacity 0: black where Ab = 0", M::DifferencePremultiplied, 0,
         Words{{10000, 30000, 60000, 0}, {50000, 20000, 65535, 65535}, {0, 0, 0, 0}}},
        {"16-bit opacity 0 keeps the bottom", M::DifferencePremultiplied, 0,
         Words{{10000, 30000, 60000, 40000}, {50000, 20000, 65535, 65535}, {10000, 30000, 60000, 40000}}},
    };
    const std::vector<Example> kept = opacityZeroKeepsTheBottom(
        {M::Difference, M::Exclusion, M::Subtract, M::Divide, M::Hue, M::Saturation, M::Color, M::Luminosity},
        {0.2f, 0.4f, 0.6f, 0.7f}, magenta, {10000, 30000, 60000, 40000}, {50000, 20000, 65535, 65535});
    examples.insert(examples.end(), kept.begin(), kept.end());
    return examples;
}

TEST(Sse2Modes21To29, WorkedExamples) { expectWorked(examples()); }

// A pixel of the head or the tail gets alpha 0.75 from two alphas of 0.5,
// and the colour the group gives it.
TEST(Sse2Modes21To29, APixelAloneMatchesTheGroup) {
    const FPx bottom{0.2f, 0.4f, 0.6f, 0.5f}, top{0.9f, 0.1f, 0.5f, 0.5f};
    for (M mode : {M::Difference, M::Exclusion, M::Subtract, M::Divide}) {
        SCOPED_TRACE(testing::Message() << "mode " << int(mode));
        const FPx group = floatBody(int32_t(mode), bottom, top, 1);
        EXPECT_EQ(simdtest::bitsOf(group[3]), simdtest::bitsOf(0.75f)) << group[3];
        EXPECT_TRUE(near(floatAlone(int32_t(mode), bottom, top, 1), group, 0));
    }
}

}  // namespace

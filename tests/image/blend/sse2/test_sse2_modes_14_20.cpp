// Overlay, the light modes and hard mix of the SSE2 build at float and 16
// bits: the worked pixels on the four-pixel body and alone, the splits at
// one half, the guards, opacity 0 and opacities above 1.
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/FloatWordCases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse2;

const float kTiny = std::ldexp(1.0f, -30);
const float kOneThird = 0.33333334f;  // 0x3EAAAAAB

std::vector<FloatOrWordCase> examples() {
    std::vector<FloatOrWordCase> examples = {
        Floats{"one pixel of a band: alpha 0.75", M::Overlay, {0.25f, 0.25f, 0.25f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}, 1,
               {kOneThird, kOneThird, kOneThird, 0.75f}},
        // Exactly one half takes the second formula.
        Floats{"Cb of exactly 0.5", M::Overlay, {0.5f, 0.5f, 0.5f, 1}, {kTiny, kTiny, kTiny, 1}, 1, {0, 0, 0, 1}},
        Floats{"Ct of exactly 0.5", M::HardLight, {kTiny, kTiny, kTiny, 1}, {0.5f, 0.5f, 0.5f, 1}, 1, {0, 0, 0, 1}},
        Words{"16-bit tops 32767 and 32768 on either side of the split", M::HardLight, {20000, 20000, 20000, 65535},
              {32767, 32768, 32767, 65535}, 1, {20000, 20001, 20000, 65535}},
        Words{"16-bit opacity 2: about 1.25 stored as white", M::Overlay, {49151, 49151, 49151, 65535},
              {65535, 65535, 65535, 65535}, 2, {65535, 65535, 65535, 65535}},
        // Aout = 2 over an empty bottom; k = 1 and X = Ct.
        Words{"16-bit opacity 2 over an empty bottom: alpha saturates", M::Overlay, {0, 0, 0, 0},
              {1000, 30000, 65535, 65535}, 2, {1000, 30000, 65535, 65535}},

        Floats{"each formula clamped on one side", M::LinearLight, {0.2f, 0.8f, 0.2f, 1}, {0.3f, 0.9f, 0.3f, 1}, 1,
               {0, 1, 0, 1}},

        // Red and blue: a top of 0 gives 0, also under white; green: a top
        // of 1 gives 1, also over black.
        Floats{"the burn and dodge guards", M::VividLight, {1, 0, 0.5f, 1}, {0, 1, 0, 1}, 1, {0, 1, 0, 1}},
        Floats{"a top below 0 is not caught", M::VividLight, {0.5f, 0.5f, 0.5f, 1}, {-0.25f, -0.25f, -0.25f, 1}, 1,
               {2, 2, 2, 1}},
        Floats{"a top above 1 is not caught: about -1.25", M::VividLight, {0.5f, 0.5f, 0.5f, 1}, {1.2f, 1.2f, 1.2f, 1},
               1, {-1.25f, -1.25f, -1.25f, 1}, std::nullopt, 1e-5f},

        Floats{"min, max and a tie", M::PinLight, {0.7f, 0.3f, 0.5f, 1}, {0.2f, 0.8f, 0.4f, 1}, 1,
               {0.4f, 0.6f, 0.5f, 1}},

        // Vivid values exactly 0.5 (red, blue) and 0.4 (green).
        Floats{"vivid value 0.5 gives 1, 0.4 gives 0", M::HardMix, {0.75f, 0.7f, 0.75f, 1}, {0.25f, 0.25f, 0.25f, 1}, 1,
               {1, 0, 1, 1}},

        // The soft light of the top against 0.5; the two paths may part by
        // a last bit.
        Floats{"over an empty bottom: 0.35, about 0.6242641 and 0.5", M::SoftLight, {0, 0, 0, 0}, {0.2f, 0.8f, 0.5f, 1},
               1, {0.35f, 0.6242641f, 0.5f, 1}, std::nullopt, 1e-7f},
    };
    const std::vector<FloatOrWordCase> kept = keptAtOpacityZero(
        {M::Overlay, M::SoftLight, M::HardLight, M::LinearLight, M::VividLight, M::PinLight, M::HardMix},
        {0.2f, 0.4f, 0.6f, 0.7f}, {0.9f, 0.1f, 0.5f, 1}, {10000, 30000, 60000, 40000}, {50000, 20000, 65535, 65535});
    examples.insert(examples.end(), kept.begin(), kept.end());
    return examples;
}

TEST(Sse2Modes14To20, WorkedExamples) { expectEachPath(blendSse2<float>, blendSse2<uint16_t>, examples()); }

// Every mode here gives a pixel alone what the group gives it, alpha 0.75
// included: SoftLight's shared function too, its three-factor product
// being 0 for a top of one half.
TEST(Sse2Modes14To20, APixelAloneMatchesTheGroup) {
    const FPx bottom{0.25f, 0.25f, 0.25f, 0.5f}, top{0.5f, 0.5f, 0.5f, 0.5f};
    for (M mode : {M::Overlay, M::SoftLight, M::HardLight, M::LinearLight, M::VividLight, M::PinLight, M::HardMix}) {
        SCOPED_TRACE(testing::Message() << "mode " << int(mode));
        const FPx group = inGroup(blendSse2<float>, int32_t(mode), bottom, top, 1);
        EXPECT_EQ(bitsOf(group[3]), bitsOf(0.75f)) << group[3];
        EXPECT_TRUE(pixelMatches(simdtest::alone(blendSse2<float>, int32_t(mode), bottom, top, 1), group));
    }
}

// An opacity of 2 over an empty bottom under an opaque top: Aout = 2,
// stored as 65535 in every mode, on both paths.
TEST(Sse2Modes14To20, OpacityTwoOverAnEmptyBottomSaturatesTheAlpha) {
    const WPx bottom{0, 0, 0, 0}, top{1000, 30000, 65535, 65535};
    for (M mode : {M::Overlay, M::SoftLight, M::HardLight, M::LinearLight, M::VividLight, M::PinLight, M::HardMix}) {
        SCOPED_TRACE(testing::Message() << "mode " << int(mode));
        EXPECT_EQ(inGroup(blendSse2<uint16_t>, int32_t(mode), bottom, top, 2)[3], 65535);
        EXPECT_EQ(simdtest::alone(blendSse2<uint16_t>, int32_t(mode), bottom, top, 2)[3], 65535);
    }
}

}  // namespace

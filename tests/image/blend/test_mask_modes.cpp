// The mask modes: the bottom's colour kept exactly, its alpha scaled by the
// top's alpha or luminance, or their complements.
#include <cstdint>

#include <gtest/gtest.h>

#include "tests/image/blend/BlendTestSupport.h"

namespace {

using blendtest::blendOne;
using blendtest::BlendMode;
using blendtest::Px;

// Each case stores its top in a 16-bit Px for both depths, and the 8-bit cases narrow it. Every
// output must keep the bottom colour exactly, and only alpha changes. Luma agrees with weights
// 0.3, 0.59 and 0.11: red gives 0.3·255 = 76.5 → 77, green 150 and blue 28.
TEST(BlendMaskModes, WorkedAlphasAt8And16Bits) {
    const struct {
        const char* name;
        BlendMode mode;
        int depth;
        int bottomAlpha;
        Px<uint16_t> top;
        float op;
        int alpha;
    } cases[] = {
        {"white", BlendMode::LumaMask, 8, 255, {255, 255, 255, 255}, 1.0f, 255},
        {"white at op 0.5", BlendMode::LumaMask, 8, 255, {255, 255, 255, 255}, 0.5f, 128},
        {"white at op 0", BlendMode::LumaMask, 8, 255, {255, 255, 255, 255}, 0.0f, 0},
        {"black", BlendMode::LumaMask, 8, 255, {0, 0, 0, 255}, 1.0f, 0},
        {"black at op 0.5", BlendMode::LumaMask, 8, 255, {0, 0, 0, 255}, 0.5f, 0},
        {"grey", BlendMode::LumaMask, 8, 255, {128, 128, 128, 255}, 1.0f, 128},
        {"grey over alpha 128", BlendMode::LumaMask, 8, 128, {128, 128, 128, 255}, 1.0f, 64},
        {"red", BlendMode::LumaMask, 8, 255, {255, 0, 0, 255}, 1.0f, 77},
        {"green", BlendMode::LumaMask, 8, 255, {0, 255, 0, 255}, 1.0f, 150},
        {"blue", BlendMode::LumaMask, 8, 255, {0, 0, 255, 255}, 1.0f, 28},
        {"half-transparent colour", BlendMode::LumaMask, 8, 255, {200, 100, 50, 128}, 1.0f, 62},
        {"alpha 128 over 255", BlendMode::AlphaMask, 8, 255, {9, 9, 9, 128}, 1.0f, 128},
        {"alpha 128 over 128", BlendMode::AlphaMask, 8, 128, {9, 9, 9, 128}, 1.0f, 64},
        {"inverse alpha 128 over 255", BlendMode::InverseAlphaMask, 8, 255, {9, 9, 9, 128}, 1.0f, 127},
        {"inverse alpha 0 over 200", BlendMode::InverseAlphaMask, 8, 200, {9, 9, 9, 0}, 1.0f, 200},
        {"inverse luma grey", BlendMode::InverseLumaMask, 8, 255, {128, 128, 128, 255}, 1.0f, 127},
        {"inverse luma white", BlendMode::InverseLumaMask, 8, 255, {255, 255, 255, 255}, 1.0f, 0},
        {"16-bit white", BlendMode::LumaMask, 16, 65535, {65535, 65535, 65535, 65535}, 1.0f, 65535},
        {"16-bit grey", BlendMode::LumaMask, 16, 65535, {32768, 32768, 32768, 65535}, 1.0f, 32768},
    };
    // In the half-transparent row, L = 0.3·200 + 0.59·100 + 0.11·50 = 124.5, which top alpha
    // 128/255 scales to 62. The inverse modes give W minus the mask, as in 255 − 128 = 127.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.depth == 8) {
            const Px<uint8_t> bottom{11, 22, 33, uint8_t(c.bottomAlpha)};
            const Px<uint8_t> top{uint8_t(c.top[0]), uint8_t(c.top[1]), uint8_t(c.top[2]), uint8_t(c.top[3])};
            EXPECT_EQ(blendOne<uint8_t>(c.mode, bottom, top, c.op), (Px<uint8_t>{11, 22, 33, uint8_t(c.alpha)}));
        } else {
            // The 16-bit bottom includes a 65535 channel, which must also pass through untouched.
            const Px<uint16_t> bottom{1111, 2222, 65535, uint16_t(c.bottomAlpha)};
            EXPECT_EQ(blendOne<uint16_t>(c.mode, bottom, c.top, c.op),
                      (Px<uint16_t>{1111, 2222, 65535, uint16_t(c.alpha)}));
        }
    }
}

// At op 2 the alpha mask would reach 510 and the inverse alpha mask 255 − 510, and at op −1 the
// inverse luma mask would reach 255 + 255. Each result is held at the end of the 8-bit range.
TEST(BlendMaskModes, IntegerAlphaSaturatesBeyondTheRange) {
    const Px<uint8_t> bottom{1, 2, 3, 255}, white{255, 255, 255, 255};
    EXPECT_EQ(blendOne<uint8_t>(BlendMode::AlphaMask, bottom, white, 2.0f)[3], 255);
    EXPECT_EQ(blendOne<uint8_t>(BlendMode::InverseAlphaMask, bottom, white, 2.0f)[3], 0);
    EXPECT_EQ(blendOne<uint8_t>(BlendMode::InverseLumaMask, bottom, white, -1.0f)[3], 255);
}

TEST(BlendMaskModes, FloatAlphaIsUnclampedAndColourExact) {
    // Top alpha 1.5 and bottom alpha 0.5 push the float values outside [0, 1]. AlphaMask gives
    // 1.5·0.5 = 0.75, and InverseAlphaMask gives (1 − 1.5)·0.5 = −0.25, which stays negative.
    const Px<float> bottom{-0.25f, 7.0f, 0.125f, 0.5f}, top{2.0f, 1.0f, 0.0f, 1.5f};
    // L = 0.3·2 + 0.59 = 1.19; At' = 1.5.
    const struct {
        BlendMode mode;
        float alpha;
    } cases[] = {
        {BlendMode::AlphaMask, 0.75f},
        {BlendMode::LumaMask, 1.19f * 1.5f * 0.5f},
        {BlendMode::InverseAlphaMask, -0.25f},
        {BlendMode::InverseLumaMask, (1.0f - 1.19f * 1.5f) * 0.5f},
    };
    for (const auto& c : cases) {
        const Px<float> out = blendOne<float>(c.mode, bottom, top, 1.0f);
        // Colour is compared with exact equality, and alpha with a float tolerance.
        for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(out[ch], bottom[ch]) << int(c.mode);
        EXPECT_FLOAT_EQ(out[3], c.alpha) << int(c.mode);
    }
}

}  // namespace

// Normal, NormalSwapped, AddAlpha and PremultipliedOver: the worked pixels,
// the swap of the inputs, and float values left unclamped.
#include <cstdint>
#include <random>

#include <gtest/gtest.h>

#include "tests/image/blend/BlendTestSupport.h"

namespace {

using blendtest::blendOne;
using blendtest::BlendMode;
using blendtest::Px;
using P8 = Px<uint8_t>;

// Normal agrees with Aout = At' + Ab·(1 − At') and colour = (Ct·At' + Cb·Ab·(1 − At'))/Aout. Half
// over half gives Aout ≈ 0.753 → 192 and red (200·0.502 + 10·0.25)/0.753 ≈ 137. With both alphas 0
// the bottom comes back untouched.
TEST(BlendNormalModes, WorkedPixelsAt8Bits) {
    const struct {
        const char* name;
        BlendMode mode;
        P8 bottom, top;
        float op;
        P8 out;
    } cases[] = {
        {"half top over opaque black", BlendMode::Normal, {0, 0, 0, 255}, {200, 100, 50, 128}, 1.0f,
         {100, 50, 25, 255}},
        {"opaque top hides the bottom", BlendMode::Normal, {200, 100, 50, 77}, {12, 34, 56, 255}, 1.0f,
         {12, 34, 56, 255}},
        {"opacity 0 keeps the bottom", BlendMode::Normal, {200, 100, 50, 77}, {12, 34, 56, 255}, 0.0f,
         {200, 100, 50, 77}},
        {"transparent bottom leaks nothing", BlendMode::Normal, {10, 20, 30, 0}, {200, 100, 50, 128}, 1.0f,
         {200, 100, 50, 128}},
        {"both alphas 0", BlendMode::Normal, {10, 20, 30, 0}, {200, 100, 50, 0}, 1.0f, {10, 20, 30, 0}},
        {"half over half", BlendMode::Normal, {10, 20, 30, 128}, {200, 100, 50, 128}, 1.0f, {137, 73, 43, 192}},
        {"half over half at op 0.5", BlendMode::Normal, {10, 20, 30, 128}, {200, 100, 50, 128}, 0.5f,
         {86, 52, 38, 160}},
        {"swapped: opaque input 0 hides input 1", BlendMode::NormalSwapped, {10, 20, 30, 255}, {200, 100, 50, 128},
         1.0f, {10, 20, 30, 255}},
        {"add alpha capped", BlendMode::AddAlpha, {10, 20, 30, 200}, {200, 100, 50, 100}, 1.0f, {85, 51, 38, 255}},
        {"add alpha", BlendMode::AddAlpha, {10, 20, 30, 100}, {200, 100, 50, 100}, 1.0f, {105, 60, 40, 200}},
        {"add alpha white at op 0.5", BlendMode::AddAlpha, {0, 0, 0, 255}, {255, 255, 255, 255}, 0.5f,
         {128, 128, 128, 255}},
        {"premultiplied over opaque", BlendMode::PremultipliedOver, {200, 200, 200, 255}, {100, 50, 0, 128}, 1.0f,
         {200, 150, 100, 255}},
        {"premultiplied over transparent", BlendMode::PremultipliedOver, {0, 0, 0, 0}, {100, 100, 100, 128}, 1.0f,
         {199, 199, 199, 128}},
        {"premultiplied colour saturates", BlendMode::PremultipliedOver, {0, 0, 0, 0}, {200, 200, 200, 255}, 0.5f,
         {255, 255, 255, 128}},
        {"premultiplied, both alphas 0", BlendMode::PremultipliedOver, {10, 20, 30, 0}, {200, 100, 50, 0}, 1.0f,
         {10, 20, 30, 0}},
    };
    // AddAlpha sums the alphas, caps the sum at 255 and mixes by At' over the capped sum: 200 +
    // 100 caps at 255, so red is 10 + 190·100/255 ≈ 85. PremultipliedOver adds Ct to Cb·(1 − At')
    // over an opaque bottom (100 + 200·127/255 ≈ 200). Over an empty bottom it unpremultiplies, so
    // 200 at alpha 128 goes past the range and becomes 255.
    for (const auto& c : cases) EXPECT_EQ(blendOne<uint8_t>(c.mode, c.bottom, c.top, c.op), c.out) << c.name;
}

// Draws 500 random pixel pairs from a fixed seed. Float channels are drawn from [0, 1], integer
// channels from the generator's output truncated to T, and op from [0, 1]. NormalSwapped on (a, b)
// must exactly match Normal on (b, a).
template <class T>
void checkSwapped() {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> opacity(0.0f, 1.0f);
    for (int i = 0; i < 500; ++i) {
        Px<T> a, b;
        for (int c = 0; c < 4; ++c) {
            // A 4-byte T selects the float case.
            if constexpr (sizeof(T) == 4) {
                a[c] = opacity(random);
                b[c] = opacity(random);
            } else {
                a[c] = T(random());
                b[c] = T(random());
            }
        }
        const float op = opacity(random);
        ASSERT_EQ(blendOne<T>(BlendMode::NormalSwapped, a, b, op), blendOne<T>(BlendMode::Normal, b, a, op));
    }
}

TEST(BlendNormalModes, SwappedIsNormalWithTheInputsExchanged) {
    checkSwapped<uint8_t>();
    checkSwapped<uint16_t>();
    checkSwapped<float>();
}

TEST(BlendNormalModes, FloatValuesPassUnclamped) {
    const Px<float> bottom{2.0f, -1.0f, 0.5f, 1.5f}, top{3.0f, 0.0f, -2.0f, 0.5f};
    // Ab 1.5, At' 0.5: Aout 1.25, k 0.4.
    const Px<float> normal = blendOne<float>(BlendMode::Normal, bottom, top, 1.0f);
    // Each colour is Cb + k·(Ct − Cb): 2 + 0.4·1 = 2.4, −1 + 0.4·1 = −0.6, and 0.5 + 0.4·(−2.5) =
    // −0.5.
    EXPECT_FLOAT_EQ(normal[0], 2.4f);
    EXPECT_FLOAT_EQ(normal[1], -0.6f);
    EXPECT_FLOAT_EQ(normal[2], -0.5f);
    EXPECT_FLOAT_EQ(normal[3], 1.25f);
    // A = 2, capped to 1; k' = 0.5.
    const Px<float> added = blendOne<float>(BlendMode::AddAlpha, bottom, top, 1.0f);
    // With k' = 0.5 each colour is the mean of Cb and Ct, as in (2 + 3)/2 = 2.5.
    EXPECT_FLOAT_EQ(added[0], 2.5f);
    EXPECT_FLOAT_EQ(added[1], -0.5f);
    EXPECT_FLOAT_EQ(added[2], -0.75f);
    EXPECT_FLOAT_EQ(added[3], 1.0f);
    // r = 0.8, k'' = 0.4: Ct·0.8 + Cb·0.6.
    const Px<float> over = blendOne<float>(BlendMode::PremultipliedOver, bottom, top, 1.0f);
    EXPECT_FLOAT_EQ(over[0], 3.6f);
    EXPECT_FLOAT_EQ(over[1], -0.6f);
    EXPECT_FLOAT_EQ(over[2], -1.3f);
    EXPECT_FLOAT_EQ(over[3], 1.25f);
}

TEST(BlendNormalModes, SixteenBitsUseTheirOwnWhite) {
    const Px<uint16_t> bottom{0, 0, 0, 65535}, top{60000, 30000, 1000, 32768};
    // At' = 32768/65535, just above one half.
    EXPECT_EQ(blendOne<uint16_t>(BlendMode::Normal, bottom, top, 1.0f), (Px<uint16_t>{30000, 15000, 500, 65535}));
    // Over an empty bottom the colour is divided by 32768/65535. So 30000 becomes about 59999.1 →
    // 59999 and 1000 becomes 2000, while 60000 goes past the range and becomes 65535.
    EXPECT_EQ(blendOne<uint16_t>(BlendMode::PremultipliedOver, Px<uint16_t>{0, 0, 0, 0}, top, 1.0f),
              (Px<uint16_t>{65535, 59999, 2000, 32768}));
}

}  // namespace

// The float masks, AddAlpha, PremultipliedOver and the last five blend
// values of the SSE2 build: the worked pixels on the four-pixel body and
// alone, where the luma sum and PremultipliedOver's empty union part the
// paths, and rows whose output off the 16-byte grid takes every pixel alone.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/FloatWordCases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse2;

const float kLumaOfGreyTenthGrouped = fromBits(0x3DCCCCCC);  // 0.099999994
const float kSixTenths = 0.6000000238418579f;
const float kSevenFifteenths = 0.46666669845581055f;
const float kTwoFifthsAndABit = 0.40000003576278687f;

const FPx kBottom{0.3f, 0.6f, 0.9f, 0.8f};

FPx withAlpha(const FPx& p, float alpha) { return {p[0], p[1], p[2], alpha}; }
FPx grey(float v, float alpha) { return {v, v, v, alpha}; }

const std::vector<FloatOrWordCase> kExamples = {
    // Masks: the bottom's colour comes through, only the alpha is replaced.
    Floats{"opaque white keeps the bottom", M::LumaMask, kBottom, grey(1, 1), 1, kBottom},
    Floats{"opacity 0: alpha 0, the non-flash frame", M::LumaMask, kBottom, grey(1, 1), 0, withAlpha(kBottom, 0)},
    Floats{"a black top gives alpha 0", M::LumaMask, kBottom, grey(0, 1), 1, withAlpha(kBottom, 0)},
    Floats{"opaque grey 0.5 over alpha 0.8", M::LumaMask, kBottom, grey(0.5f, 1), 1, withAlpha(kBottom, 0.4f)},
    // L is one unit in the last place below 0.1 in the group, 0.1 alone.
    Floats{"grey 0.1: the two sums of L", M::LumaMask, withAlpha(kBottom, 1), grey(0.1f, 1), 1,
           withAlpha(kBottom, kLumaOfGreyTenthGrouped), withAlpha(kBottom, 0.1f)},
    Floats{"alpha 0.5 over 0.8, a colour outside [0, 1]", M::AlphaMask, {-0.5f, 1.5f, 0.25f, 0.8f}, grey(0.7f, 0.5f), 1,
           {-0.5f, 1.5f, 0.25f, 0.4f}},
    Floats{"an opaque top gives alpha 0", M::InverseAlphaMask, kBottom, grey(0.7f, 1), 1, withAlpha(kBottom, 0)},
    Floats{"opacity 0 keeps the bottom's alpha", M::InverseAlphaMask, kBottom, grey(0.7f, 1), 0, kBottom},
    Floats{"opaque white gives alpha 0", M::InverseLumaMask, kBottom, grey(1, 1), 1, withAlpha(kBottom, 0)},
    Floats{"a black top keeps the bottom's alpha", M::InverseLumaMask, kBottom, grey(0, 1), 1, kBottom},

    // AddAlpha.
    Floats{"alphas summing to 1: k' = 0.5", M::AddAlpha, grey(0.2f, 0.5f), grey(0.8f, 0.5f), 1, grey(0.5f, 1)},
    Floats{"alphas summing to 0.75", M::AddAlpha, grey(0.2f, 0.25f), grey(0.8f, 0.5f), 1, grey(kSixTenths, 0.75f)},
    Floats{"two transparent pixels keep the bottom colour", M::AddAlpha, withAlpha(kBottom, 0), {0.9f, 0.1f, 0.5f, 0},
           1, withAlpha(kBottom, 0)},
    // Equal colours leave the colour; the sum 1.3 is bounded.
    Floats{"alphas 0.7 and 0.6 give 1", M::AddAlpha, {0.1f, 0.5f, 0.9f, 0.7f}, {0.1f, 0.5f, 0.9f, 0.6f}, 1,
           {0.1f, 0.5f, 0.9f, 1}},

    // PremultipliedOver: the top's colour taken as premultiplied.
    Floats{"over a transparent bottom", M::PremultipliedOver, {0.9f, 0.1f, 0.4f, 0}, grey(0.25f, 0.5f), 1,
           grey(0.5f, 0.5f)},
    Floats{"half 0.2 under half 0.3", M::PremultipliedOver, grey(0.2f, 0.5f), grey(0.3f, 0.5f), 1,
           grey(kSevenFifteenths, 0.75f)},
    Floats{"two transparent pixels keep the bottom colour", M::PremultipliedOver, withAlpha(kBottom, 0),
           {0.9f, 0.1f, 0.5f, 0}, 1, withAlpha(kBottom, 0)},
    // Aout = 0 with At' = 2: k'' = 0 in the group, At' alone.
    Floats{"alphas of 2: the bottom in a group, negated alone", M::PremultipliedOver, {0.2f, 0.4f, 0.6f, 2},
           {0.9f, 0.1f, 0.5f, 2}, 1, {0.2f, 0.4f, 0.6f, 0}, FPx{-0.2f, -0.4f, -0.6f, 0}},

    // The blend values, opaque at opacity 1 unless the alphas say otherwise.
    Floats{"0.2 and 0.6", M::Average, grey(0.2f, 1), grey(0.6f, 1), 1, grey(0.4f, 1)},
    Floats{"0.2 and 0.6 at alphas 0.5", M::Average, grey(0.2f, 0.5f), grey(0.6f, 0.5f), 1,
           grey(kTwoFifthsAndABit, 0.75f)},
    Floats{"halves, whites, a quarter under a half", M::Negation, {0.5f, 1, 0.25f, 1}, {0.5f, 1, 0.5f, 1}, 1,
           {1, 0, 0.75f, 1}},
    Floats{"a top of 1, a top above 1, a quotient above 1", M::Reflect, {0.3f, 0.5f, 0.9f, 1}, {1, 1.5f, 0.5f, 1}, 1,
           {1, -0.5f, 1, 1}},
    Floats{"a bottom of 1, a bottom above 1", M::Glow, {1, 1.5f, 1, 1}, {0.3f, 0.5f, 0.7f, 1}, 1, {1, -0.5f, 1, 1}},
    Floats{"equal channels, and 0.2 under 0.7", M::Phoenix, {0.3f, 0.2f, 0.6f, 1}, {0.3f, 0.7f, 0.6f, 1}, 1,
           {1, 0.5f, 1, 1}},
};

TEST(Sse2Modes30To40, WorkedExamples) { expectEachPath(blendSse2<float>, blendSse2<uint16_t>, kExamples); }

// A pixel of the head or the tail gets alpha 0.75 from two alphas of 0.5,
// and the colour the group gives it.
TEST(Sse2Modes30To40, ABlendValuePixelAloneMatchesTheGroup) {
    const FPx bottom{0.2f, 0.4f, 0.6f, 0.5f}, top{0.9f, 0.1f, 0.5f, 0.5f};
    for (M mode : {M::Average, M::Negation, M::Reflect, M::Glow, M::Phoenix}) {
        SCOPED_TRACE(testing::Message() << "mode " << int(mode));
        const FPx group = inGroup(blendSse2<float>, int32_t(mode), bottom, top, 1);
        EXPECT_EQ(bitsOf(group[3]), bitsOf(0.75f)) << group[3];
        EXPECT_TRUE(pixelMatches(simdtest::alone(blendSse2<float>, int32_t(mode), bottom, top, 1), group));
    }
}

// Nine equal pairs: with the output on the grid two groups of four and a tail
// of one; 4 bytes off it, all nine alone, where modes 31 and 35 part.
TEST(Sse2Modes30To40, AnOutputOffTheGridTakesEveryPixelAlone) {
    const struct {
        M mode;
        FPx bottom, top, grouped, alone;
    } cases[] = {
        {M::LumaMask, withAlpha(kBottom, 1), grey(0.1f, 1), withAlpha(kBottom, kLumaOfGreyTenthGrouped),
         withAlpha(kBottom, 0.1f)},
        {M::PremultipliedOver, {0.2f, 0.4f, 0.6f, 2}, {0.9f, 0.1f, 0.5f, 2}, {0.2f, 0.4f, 0.6f, 0},
         {-0.2f, -0.4f, -0.6f, 0}},
    };
    constexpr size_t n = 9;
    for (const auto& c : cases)
        for (size_t output : {size_t(0), size_t(4)}) {
            SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << ", output " << output
                                            << " bytes off the grid");
            const std::vector<FPx> got = blendRow<float>(
                blendSse2<float>, int32_t(c.mode), std::vector<FPx>(n, c.bottom), std::vector<FPx>(n, c.top),
                1, ImageShifts{output, 0, 0});
            for (size_t i = 0; i < n; ++i) {
                const bool alone = output != 0 || i == n - 1;
                EXPECT_TRUE(pixelMatches(got[i], alone ? c.alone : c.grouped)) << "pixel " << i;
            }
        }
}

}  // namespace

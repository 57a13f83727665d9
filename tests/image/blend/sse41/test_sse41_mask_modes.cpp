// Float mask modes of the SSE4.1 build: the bottom's colour moved bit for
// bit, the alpha to the last bit on the four-pixel body and alone, and the
// two orders of the luma sum that part the paths of modes 31 and 33.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"
#include "tests/image/blend/simd/RandomPixels.h"
#include "tests/image/blend/simd/Rows.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse41;

// The colour channels are the bottom's bits; the alpha is exact on each path.
void expectMasked(const char* path, const Px<float>& got, const Px<float>& bottom, float alpha) {
    for (int ch = 0; ch < 3; ++ch)
        EXPECT_EQ(bitsOf(got[ch]), bitsOf(bottom[ch]))
            << path << ", channel " << ch << ": got " << text(got[ch]) << ", want " << text(bottom[ch]);
    EXPECT_TRUE(valueMatches(got[3], alpha)) << path << ", alpha";
}

TEST(Sse41FloatMaskModes, WorkedAlphas) {
    const Px<float> bottom{0.3f, 0.6f, 0.9f, 0.8f}, opaqueBottom{0.3f, 0.6f, 0.9f, 1};
    const Px<float> top{0.2f, 0.4f, 0.6f, 0.9f}, white{1, 1, 1, 1}, lumaTop{0.25f, 0.5f, 1, 1};
    const Px<float> halfTop{0.2f, 0.4f, 0.6f, 0.5f}, negativeRed{-1, 0, 0, 1};
    const struct {
        const char* name;
        M mode;
        Px<float> bottom, top;
        float op;
        float bodyAlpha, aloneAlpha;
    } cases[] = {
        {"alpha mask at op 0", M::AlphaMask, bottom, top, 0, 0, 0},
        {"luma mask at op 0, the non-flash frame", M::LumaMask, bottom, top, 0, 0, 0},
        {"inverse alpha mask at op 0 keeps Ab", M::InverseAlphaMask, bottom, top, 0, 0.8f, 0.8f},
        {"inverse luma mask at op 0 keeps Ab", M::InverseLumaMask, bottom, top, 0, 0.8f, 0.8f},
        {"luma mask under opaque white keeps the bottom", M::LumaMask, bottom, white, 1, 0.8f, 0.8f},
        {"inverse luma mask under opaque white clears the alpha", M::InverseLumaMask, bottom, white, 1, 0, 0},
        {"luma mask: the two luma sums round apart", M::LumaMask, opaqueBottom, lumaTop, 1, 0.47999996f,
         0.48000002f},
        // v = 1 - u of each sum, over an opaque bottom.
        {"inverse luma mask: the two luma sums round apart", M::InverseLumaMask, opaqueBottom, lumaTop, 1,
         1.0f - 0.47999996f, 1.0f - 0.48000002f},
        // 0.25 × 0.8 is exact, 0.75 × 0.8 rounds to 0.6.
        {"alpha mask: 0.5 at op 0.5 over 0.8", M::AlphaMask, bottom, halfTop, 0.5f, 0.2f, 0.2f},
        {"inverse alpha mask: 0.5 at op 0.5 over 0.8", M::InverseAlphaMask, bottom, halfTop, 0.5f, 0.6f, 0.6f},
        {"luma mask under a negative red", M::LumaMask, opaqueBottom, negativeRed, 1, -0.3f, -0.3f},
        // 1 + 0.3 lies halfway between two floats and rounds to the even 1.3.
        {"inverse luma mask under a negative red", M::InverseLumaMask, opaqueBottom, negativeRed, 1, 1.3f, 1.3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectMasked("four-pixel body", inGroup(blendSse41<float>, c.mode, c.bottom, c.top, c.op), c.bottom,
                     c.bodyAlpha);
        expectMasked("pixel alone", simdtest::alone(blendSse41<float>, c.mode, c.bottom, c.top, c.op), c.bottom,
                     c.aloneAlpha);
    }
}

// Colours that arithmetic would change (payloads, signs, infinities, a
// denormal) arrive as they are. A white top of alpha 0.5 over 0.8 gives every
// mode the alpha 0.4 exactly.
TEST(Sse41FloatMaskModes, BottomColourIsMovedBitForBit) {
    const float inf = std::numeric_limits<float>::infinity();
    const Px<float> bottoms[] = {
        {fromBits(0x7FC12345), -inf, inf, 0.8f},
        {fromBits(0xFFC00001), -0.0f, fromBits(0x00000001), 0.8f},
    };
    const Px<float> top{1, 1, 1, 0.5f};
    for (M mode : {M::AlphaMask, M::LumaMask, M::InverseAlphaMask, M::InverseLumaMask})
        for (const Px<float>& bottom : bottoms) {
            SCOPED_TRACE(testing::Message() << "mode " << int(mode) << ", bottom " << text(bottom));
            expectMasked("four-pixel body", inGroup(blendSse41<float>, mode, bottom, top, 1), bottom, 0.4f);
            expectMasked("pixel alone", simdtest::alone(blendSse41<float>, mode, bottom, top, 1), bottom, 0.4f);
        }
}

// With every alpha 1 at op 1 the alpha is L itself in mode 31 and 1 - L in
// mode 33: the two luma sums may part it by a last bit of the larger of the
// two, never more, and never the colour.
TEST(Sse41FloatMaskModes, LumaModesAloneStayWithinALastBitOfTheBody) {
    constexpr size_t kPixels = 128;
    std::mt19937 random(3133);
    std::vector<FPx> bottom = randomRow<float>(kPixels, random), top = randomRow<float>(kPixels, random);
    for (size_t i = 0; i < kPixels; ++i) bottom[i][3] = top[i][3] = 1;
    auto rows = [&](M mode) {
        return std::make_pair(blendRow(blendSse41<float>, int32_t(mode), bottom, top, 1, ImageShifts{0, 0, 0}),
                              blendRow(blendSse41<float>, int32_t(mode), bottom, top, 1, ImageShifts{4, 0, 0}));
    };
    const auto luma = rows(M::LumaMask), inverse = rows(M::InverseLumaMask);
    for (size_t i = 0; i < kPixels; ++i) {
        SCOPED_TRACE(testing::Message() << "top " << text(top[i]));
        for (const FPx* out : {&luma.first[i], &luma.second[i], &inverse.first[i], &inverse.second[i]})
            for (size_t ch = 0; ch < 3; ++ch) EXPECT_EQ(bitsOf((*out)[ch]), bitsOf(bottom[i][ch]));
        const float l = luma.first[i][3], larger = std::max(std::fabs(l), std::fabs(1 - l));
        const float lastBit = std::nextafter(larger, 4.0f) - larger;
        EXPECT_LE(std::fabs(luma.second[i][3] - l), lastBit)
            << "luma alone " << text(luma.second[i][3]) << ", grouped " << text(l);
        EXPECT_LE(std::fabs(inverse.second[i][3] - inverse.first[i][3]), lastBit)
            << "inverse alone " << text(inverse.second[i][3]) << ", grouped " << text(inverse.first[i][3]);
    }
}

}  // namespace

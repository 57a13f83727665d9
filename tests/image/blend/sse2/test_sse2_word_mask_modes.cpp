// 16-bit mask modes of the SSE2 build, and the conversion back that every
// 16-bit kernel of the build shares: the -32768 bias rounds a product below
// 16384 to a multiple of 1/512 before the half-to-even conversion, while a
// pixel alone adds 0.5 and truncates; values of any size saturate.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse2;

constexpr uint16_t kWhite = 65535;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

WPx bottomWithAlpha(uint16_t alpha) { return {1000, 2000, 3000, alpha}; }
WPx topWithAlpha(uint16_t alpha) { return {40000, 50000, 60000, alpha}; }

TEST(Sse2WordMaskModes, WorkedAlphas) {
    const WPx white{kWhite, kWhite, kWhite, kWhite}, clearWhite{kWhite, kWhite, kWhite, 0};
    const WPx red{kWhite, 0, 0, kWhite};
    const WPx opaque = bottomWithAlpha(kWhite), partial = bottomWithAlpha(40000);
    expectEachPath<uint16_t>(blendSse2<uint16_t>, {
        {M::LumaMask, partial, white, 1, partial},
        {M::LumaMask, bottomWithAlpha(32768), red, 1, bottomWithAlpha(9830)},
        {M::LumaMask, partial, clearWhite, 1, bottomWithAlpha(0)},
        {M::LumaMask, partial, white, 0, bottomWithAlpha(0)},
        // 32767.5: to even in a group, up alone, 32768 both ways.
        {M::LumaMask, opaque, white, 0.5f, bottomWithAlpha(32768)},

        {M::InverseAlphaMask, partial, topWithAlpha(0), 1, partial},
        {M::InverseAlphaMask, partial, topWithAlpha(kWhite), 0, partial},
        {M::InverseAlphaMask, partial, topWithAlpha(kWhite), 1, bottomWithAlpha(0)},
        {M::InverseLumaMask, partial, clearWhite, 1, partial},
        {M::InverseLumaMask, partial, white, 0, partial},
        {M::InverseLumaMask, partial, white, 1, bottomWithAlpha(0)},

        // The product 693.49945: its bias rounding gives 694, adding 0.5 gives 693.
        {M::AlphaMask, bottomWithAlpha(2170), topWithAlpha(20944), 1, bottomWithAlpha(694), bottomWithAlpha(693)},

        // Opacity 2: alphas of 2 and -1 before the conversion back.
        {M::AlphaMask, opaque, topWithAlpha(kWhite), 2, bottomWithAlpha(kWhite)},
        {M::InverseAlphaMask, opaque, topWithAlpha(kWhite), 2, bottomWithAlpha(0)},
    });
}

// AlphaMask of an opaque top over an opaque bottom makes the product y of the
// conversion back exactly op x 65535, in a group and alone; the opacity
// y / 65535 brings each product below there (0.50001 to within 1e-8).
TEST(Sse2WordMaskModes, ConversionBackOfEachProduct) {
    const struct {
        double y;
        uint16_t body, alone;
    } products[] = {
        {-0.4, 0, 0},
        {0.49999, 0, 0},
        {0.5, 0, 1},
        {0.50001, 0, 1},  // y - 32768 rounds to -32767.5, then to even
        {1.5, 2, 2},
        {2.5, 2, 3},
        {693.49945, 694, 693},  // y - 32768 rounds to -32074.5, then to even
        {32767.5, 32768, 32768},
        {65535.4, kWhite, kWhite},
        {65535.5, kWhite, kWhite},
        {70000, kWhite, kWhite},
        // Beyond the 32-bit range once converted: white, not 0.
        {4.3e9, kWhite, kWhite},
    };
    std::vector<Case<uint16_t>> cases;
    for (const auto& p : products)
        cases.push_back({M::AlphaMask, bottomWithAlpha(kWhite), topWithAlpha(kWhite), float(p.y / 65535.0),
                         bottomWithAlpha(p.body), bottomWithAlpha(p.alone)});
    // An alpha that is not a number stores 0.
    cases.push_back({M::AlphaMask, bottomWithAlpha(kWhite), topWithAlpha(kWhite), kNaN, bottomWithAlpha(0)});
    expectEachPath<uint16_t>(blendSse2<uint16_t>, cases);
}

// Divide by a top of 1 unit scales a bottom of v units to about v x 65535
// units: 2^31 or more from 32769 on, about 4.3e9 for 65535.
TEST(Sse2WordMaskModes, ProductsBeyondThe32BitRangeSaturate) {
    expectEachPath<uint16_t>(blendSse2<uint16_t>, {
        {M::Divide, {32768, 32769, kWhite, kWhite}, {1, 1, 1, kWhite}, 1, {kWhite, kWhite, kWhite, kWhite}},
        {M::Divide, {40000, 50000, 60000, kWhite}, {1, 1, 1, kWhite}, 1, {kWhite, kWhite, kWhite, kWhite}},
    });
}

// AlphaMask 2170 under 20944 tells the paths apart: 694 in a group, 693
// alone. Which pixels of a row of six go alone follows the output pointer.
TEST(Sse2WordMaskModes, OutputAlignmentChoosesThePixelsAlone) {
    const struct {
        size_t outputShift;
        std::vector<uint16_t> alphas;
    } rows[] = {
        {0, {694, 694, 694, 694, 693, 693}},
        // 8 bytes past the 16-byte grid: one pixel alone, then a group.
        {8, {693, 694, 694, 694, 694, 693}},
        // Off the 8-byte grid: every pixel alone, as the portable form.
        {2, {693, 693, 693, 693, 693, 693}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "output shifted " << row.outputShift << " bytes");
        const size_t n = row.alphas.size();
        const std::vector<WPx> got = blendRow<uint16_t>(
            blendSse2<uint16_t>, int32_t(M::AlphaMask), std::vector<WPx>(n, bottomWithAlpha(2170)),
            std::vector<WPx>(n, topWithAlpha(20944)), 1, ImageShifts{row.outputShift, 0, 0});
        for (size_t i = 0; i < n; ++i) EXPECT_EQ(text(got[i]), text(bottomWithAlpha(row.alphas[i]))) << "pixel " << i;
    }
}

// Every colour word of the bottom comes through both paths of every mask
// mode unchanged, whatever the top.
TEST(Sse2WordMaskModes, TheBottomColourIsKeptWordForWord) {
    std::vector<WPx> bottom(65536), top(65536);
    for (unsigned v = 0; v < 65536; ++v) {
        bottom[v] = {uint16_t(v), uint16_t(65535 - v), uint16_t(v ^ 0x5A5A), uint16_t(v * 7)};
        top[v] = {uint16_t(v * 3), uint16_t(v * 5), uint16_t(v * 11), uint16_t(v * 13)};
    }
    for (M mode : {M::AlphaMask, M::LumaMask, M::InverseAlphaMask, M::InverseLumaMask})
        for (size_t outputShift : {0, 2}) {
            const std::vector<WPx> got =
                blendRow<uint16_t>(blendSse2<uint16_t>, int32_t(mode), bottom, top, 1,
                                                    ImageShifts{outputShift, 0, 0});
            int reported = 0;
            for (unsigned v = 0; v < 65536 && reported < 5; ++v)
                if (got[v][0] != bottom[v][0] || got[v][1] != bottom[v][1] || got[v][2] != bottom[v][2]) {
                    ++reported;
                    ADD_FAILURE() << "mode " << int(mode) << ", output shifted " << outputShift << ": bottom "
                                  << text(bottom[v]) << " gives " << text(got[v]);
                }
        }
}

}  // namespace

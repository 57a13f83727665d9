// 8-bit mask modes of the SSSE3 build: the bottom's colour bytes kept, its
// alpha replaced by the mask product; a pixel alone divides by 255 and rounds
// a half up where a group of four multiplies by the reciprocal and rounds to
// even, and both saturate.
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSsse3;

constexpr BPx kBottom{10, 20, 30, 255};

BPx masked(uint8_t alpha) { return {kBottom[0], kBottom[1], kBottom[2], alpha}; }

TEST(Ssse3ByteMaskModes, WorkedAlphas) {
    const BPx top{96, 181, 81, 128}, white{255, 255, 255, 255}, faint{96, 181, 81, 1}, opaque{96, 181, 81, 255};
    const BPx half{kBottom[0], kBottom[1], kBottom[2], 200};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    expectEachPath<uint8_t>(blendSsse3<uint8_t>, {
        // The effect's frames without a flash.
        {M::LumaMask, kBottom, top, 0, masked(0)},
        {M::InverseAlphaMask, half, top, 0, half},
        {M::InverseLumaMask, half, top, 0, half},
        {M::LumaMask, half, white, 1, half},
        {M::InverseLumaMask, half, white, 1, masked(0)},
        // a x 255 is 0.5 and 254.5.
        {M::AlphaMask, kBottom, faint, 0.5f, masked(0), masked(1)},
        {M::InverseAlphaMask, kBottom, faint, 0.5f, masked(254), masked(255)},
        {M::InverseLumaMask, masked(233), {96, 181, 81, 225}, 1, masked(116), masked(117)},
        {M::AlphaMask, kBottom, opaque, 2, masked(255)},
        {M::AlphaMask, kBottom, opaque, nan, masked(0)},
        {M::LumaMask, kBottom, opaque, nan, masked(0)},
        {M::InverseAlphaMask, kBottom, opaque, nan, masked(0)},
        {M::InverseLumaMask, kBottom, opaque, nan, masked(0)},
    });
}

// At opacity 1 the two roundings never part in the alpha masks.
TEST(Ssse3ByteMaskModes, AlphaMasksAtFullOpacityAgreeForEveryPairOfAlphas) {
    for (M mode : {M::AlphaMask, M::InverseAlphaMask}) {
        int reported = 0;
        for (int b = 0; b < 256 && reported < 5; ++b) {
            std::vector<BPx> bottoms(256, masked(uint8_t(b))), tops(256);
            for (int t = 0; t < 256; ++t) tops[size_t(t)] = {96, 181, 81, uint8_t(t)};
            const auto row = [&](size_t outputShift) {
                return blendRow<uint8_t>(blendSsse3<uint8_t>, int32_t(mode), bottoms,
                                                          tops, 1, {outputShift, 0, 0});
            };
            const std::vector<BPx> grouped = row(0), single = row(1);
            for (int t = 0; t < 256 && reported < 5; ++t)
                if (grouped[size_t(t)] != single[size_t(t)]) {
                    ++reported;
                    ADD_FAILURE() << "mode " << int(mode) << ", bottom alpha " << b << ", top alpha " << t
                                  << ": four-pixel body " << text(grouped[size_t(t)]) << ", pixel alone "
                                  << text(single[size_t(t)]);
                }
        }
    }
}

// A row off the 4-byte grid is computed a pixel at a time; on the grid the
// groups of four round the half to even and a tail of two rounds it up.
TEST(Ssse3ByteMaskModes, RowsRoundAsTheirPixelsArePlaced) {
    constexpr size_t kWidth = 6;
    const std::vector<BPx> bottoms(kWidth, kBottom), tops(kWidth, BPx{96, 181, 81, 1});
    for (size_t outputShift : {size_t(0), size_t(1)}) {
        const std::vector<BPx> got = blendRow<uint8_t>(
            blendSsse3<uint8_t>, int32_t(M::AlphaMask), bottoms, tops, 0.5f, {outputShift, 0, 0});
        for (size_t i = 0; i < kWidth; ++i)
            EXPECT_EQ(text(got[i]), text(masked(outputShift == 0 && i < 4 ? 0 : 1)))
                << "output " << outputShift << " bytes off the grid, pixel " << i;
    }
}

}  // namespace

// 16-bit mask modes of the SSSE3 build: the bottom's colour words kept, its
// alpha replaced by the mask product; a pixel alone divides and rounds a half
// up where a group of four multiplies by the reciprocal and rounds to even,
// and both saturate.
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSsse3;

constexpr WPx kBottom{10000, 20000, 30000, 65535};

WPx masked(uint16_t alpha) { return {kBottom[0], kBottom[1], kBottom[2], alpha}; }

TEST(Ssse3WordMaskModes, WorkedAlphas) {
    const WPx top{40000, 50000, 60000, 32768}, white{65535, 65535, 65535, 65535};
    const WPx faint{40000, 50000, 60000, 1}, opaque{40000, 50000, 60000, 65535};
    const WPx half{kBottom[0], kBottom[1], kBottom[2], 40000};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    expectEachPath<uint16_t>(blendSsse3<uint16_t>, {
        // The effect's frames without a flash.
        {M::LumaMask, kBottom, top, 0, masked(0)},
        {M::InverseAlphaMask, half, top, 0, half},
        {M::InverseLumaMask, half, top, 0, half},
        {M::LumaMask, half, white, 1, half},
        {M::InverseLumaMask, half, white, 1, masked(0)},
        // Near half a unit: the group and the pixel alone round apart.
        {M::AlphaMask, kBottom, faint, 0.5f, masked(0), masked(1)},
        {M::InverseAlphaMask, kBottom, faint, 0.5f, masked(65534), masked(65535)},
        {M::AlphaMask, masked(63735), {40000, 50000, 60000, 14800}, 1, masked(14394), masked(14393)},
        {M::AlphaMask, kBottom, opaque, 2, masked(65535)},
        {M::AlphaMask, kBottom, opaque, nan, masked(0)},
        {M::LumaMask, kBottom, opaque, nan, masked(0)},
        {M::InverseAlphaMask, kBottom, opaque, nan, masked(0)},
        {M::InverseLumaMask, kBottom, opaque, nan, masked(0)},
    });
}

// A row off the 8-byte grid is computed a pixel at a time; on the grid the
// groups of four round the half down and a tail of two rounds it up.
TEST(Ssse3WordMaskModes, RowsRoundAsTheirPixelsArePlaced) {
    constexpr size_t kWidth = 6;
    const std::vector<WPx> bottoms(kWidth, kBottom), tops(kWidth, WPx{40000, 50000, 60000, 1});
    for (size_t outputShift : {size_t(0), size_t(4)}) {
        const std::vector<WPx> got = blendRow<uint16_t>(
            blendSsse3<uint16_t>, int32_t(M::AlphaMask), bottoms, tops, 0.5f, {outputShift, 0, 0});
        for (size_t i = 0; i < kWidth; ++i)
            EXPECT_EQ(text(got[i]), text(masked(outputShift == 0 && i < 4 ? 0 : 1)))
                << "output " << outputShift << " bytes off the grid, pixel " << i;
    }
}

}  // namespace

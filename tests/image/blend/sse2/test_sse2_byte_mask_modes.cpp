// 8-bit mask modes of the SSE2 build: the bottom's colour bytes kept and a
// new alpha from the top's alpha (and luma), in a group of four and alone,
// where a half rounds to even in one and up in the other.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse2;

const BPx kBottom{10, 20, 30, 200};

BPx masked(uint8_t alpha) { return {kBottom[0], kBottom[1], kBottom[2], alpha}; }

TEST(Sse2ByteMaskModes, WorkedAlphas) {
    const BPx top{100, 150, 200, 255}, white{255, 255, 255, 255}, black{0, 0, 0, 255};
    expectEachPath<uint8_t>(blendSse2<uint8_t>, {
        {M::AlphaMask, kBottom, top, 0, masked(0)},
        {M::LumaMask, kBottom, top, 0, masked(0)},
        {M::InverseAlphaMask, kBottom, top, 0, kBottom},
        {M::InverseLumaMask, kBottom, top, 0, kBottom},

        {M::AlphaMask, kBottom, top, 1, kBottom},
        {M::InverseAlphaMask, kBottom, top, 1, masked(0)},
        {M::LumaMask, kBottom, white, 1, kBottom},
        {M::LumaMask, kBottom, black, 1, masked(0)},
        {M::LumaMask, kBottom, {128, 128, 128, 255}, 1, masked(100)},

        // 0.5: to even in a group, up alone.
        {M::AlphaMask, {10, 20, 30, 1}, top, 0.5f, {10, 20, 30, 0}, BPx{10, 20, 30, 1}},

        // Opacities outside 0 to 1 saturate: alphas of 2, -1 and 2 again.
        {M::AlphaMask, {10, 20, 30, 255}, top, 2, {10, 20, 30, 255}},
        {M::InverseAlphaMask, {10, 20, 30, 255}, top, 2, {10, 20, 30, 0}},
        {M::AlphaMask, {10, 20, 30, 255}, top, -1, {10, 20, 30, 0}},
        {M::InverseAlphaMask, {10, 20, 30, 255}, top, -1, {10, 20, 30, 255}},
    });
}

// The colour bytes of the output are the bottom's in every pixel, whatever
// the alpha.
TEST(Sse2ByteMaskModes, TheBottomColourIsKeptByteForByte) {
    std::vector<BPx> bottom(256), top(256);
    for (unsigned v = 0; v < 256; ++v) {
        bottom[v] = {uint8_t(v), uint8_t(255 - v), uint8_t(v ^ 0x5A), uint8_t(v * 7)};
        top[v] = {uint8_t(v * 3), uint8_t(v * 5), uint8_t(v * 11), uint8_t(v * 13)};
    }
    for (M mode : {M::AlphaMask, M::LumaMask, M::InverseAlphaMask, M::InverseLumaMask})
        for (size_t outputShift : {0, 1}) {
            const std::vector<BPx> got = blendRow<uint8_t>(
                blendSse2<uint8_t>, int32_t(mode), bottom, top, 1, ImageShifts{outputShift, 0, 0});
            for (unsigned v = 0; v < 256; ++v)
                EXPECT_TRUE(got[v][0] == bottom[v][0] && got[v][1] == bottom[v][1] && got[v][2] == bottom[v][2])
                    << "mode " << int(mode) << ", output shifted " << outputShift << ": bottom " << text(bottom[v])
                    << " gives " << text(got[v]);
        }
}

}  // namespace

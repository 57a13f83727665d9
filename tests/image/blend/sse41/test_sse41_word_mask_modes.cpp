// 16-bit mask modes of the SSE4.1 build: the top's alpha or luma times its
// alpha, or their complements, scaled by the opacity and by the bottom's
// alpha. The bottom's colour is kept word for word; a pixel alone rounds a
// half up where a group of four rounds it to even.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse41;

constexpr WPx kBottom{10, 20, 30, 65535};

WPx withAlpha(const WPx& p, uint16_t alpha) { return {p[0], p[1], p[2], alpha}; }
WPx masked(uint16_t alpha) { return withAlpha(kBottom, alpha); }

TEST(Sse41WordMaskModes, WorkedAlphasOnBothPaths) {
    const WPx top{40000, 50000, 60000, 65535};
    const WPx white{65535, 65535, 65535, 65535}, black{0, 0, 0, 65535}, grey{32768, 32768, 32768, 65535};
    const WPx red{65535, 0, 0, 65535}, green{0, 65535, 0, 65535}, blue{0, 0, 65535, 65535};
    expectEachPath<uint16_t>(blendSse41<uint16_t>, {
        {M::AlphaMask, masked(50000), top, 1, masked(50000)},
        {M::AlphaMask, kBottom, top, 0.5f, masked(32768)},
        {M::AlphaMask, kBottom, withAlpha(top, 32768), 1, masked(32768)},
        {M::AlphaMask, masked(32768), withAlpha(top, 32768), 1, masked(16384)},
        {M::AlphaMask, kBottom, withAlpha(top, 1), 0.5f, masked(0), masked(1)},
        {M::AlphaMask, kBottom, withAlpha(top, 5), 0.5f, masked(2), masked(3)},

        {M::LumaMask, masked(40000), white, 1, masked(40000)},
        {M::LumaMask, kBottom, red, 1, masked(19660), masked(19661)},
        {M::LumaMask, kBottom, green, 1, masked(38666)},
        {M::LumaMask, kBottom, blue, 1, masked(7209)},

        {M::InverseAlphaMask, kBottom, top, 1, masked(0)},
        {M::InverseAlphaMask, kBottom, withAlpha(top, 32768), 1, masked(32767)},
        {M::InverseAlphaMask, kBottom, withAlpha(top, 1), 0.5f, masked(65534), masked(65535)},

        {M::InverseLumaMask, kBottom, black, 1, masked(65535)},
        {M::InverseLumaMask, kBottom, grey, 1, masked(32767)},
        {M::InverseLumaMask, kBottom, red, 1, masked(45874), masked(45875)},
        {M::InverseLumaMask, kBottom, green, 1, masked(26869)},
        {M::InverseLumaMask, kBottom, blue, 1, masked(58326)},

        // Alphas of 2 and -1 before the conversion back saturate.
        {M::AlphaMask, kBottom, top, 2, masked(65535)},
        {M::InverseAlphaMask, kBottom, top, 2, masked(0)},
    });
}

// An opaque grey top (g, g, g, 65535) gives the alpha g, for every g.
TEST(Sse41WordMaskModes, LumaMaskOfEveryOpaqueGreyIsThatGrey) {
    std::vector<WPx> bottom(65536, kBottom), top(65536);
    for (unsigned g = 0; g < 65536; ++g) top[g] = {uint16_t(g), uint16_t(g), uint16_t(g), 65535};
    for (bool pixelsAlone : {false, true}) {
        const std::vector<WPx> got = blendRow(blendSse41<uint16_t>, int32_t(M::LumaMask), bottom, top, 1, pixelsAlone);
        int reported = 0;
        for (unsigned g = 0; g < 65536 && reported < 5; ++g)
            if (got[g] != masked(uint16_t(g))) {
                ++reported;
                ADD_FAILURE() << (pixelsAlone ? "pixel alone" : "four-pixel body") << ": grey " << g << " gives "
                              << text(got[g]);
            }
    }
}

// Every colour word of the bottom comes through both paths of every mask
// mode unchanged, whatever the top.
TEST(Sse41WordMaskModes, TheBottomColourIsKeptWordForWord) {
    std::vector<WPx> bottom(65536), top(65536);
    for (unsigned v = 0; v < 65536; ++v) {
        bottom[v] = {uint16_t(v), uint16_t(65535 - v), uint16_t(v ^ 0x5A5A), uint16_t(v * 7)};
        top[v] = {uint16_t(v * 3), uint16_t(v * 5), uint16_t(v * 11), uint16_t(v * 13)};
    }
    for (M mode : {M::AlphaMask, M::LumaMask, M::InverseAlphaMask, M::InverseLumaMask})
        for (bool pixelsAlone : {false, true}) {
            const std::vector<WPx> got = blendRow(blendSse41<uint16_t>, int32_t(mode), bottom, top, 1, pixelsAlone);
            int reported = 0;
            for (unsigned v = 0; v < 65536 && reported < 5; ++v)
                if (got[v][0] != bottom[v][0] || got[v][1] != bottom[v][1] || got[v][2] != bottom[v][2]) {
                    ++reported;
                    ADD_FAILURE() << "mode " << int(mode) << (pixelsAlone ? ", pixel alone" : ", four-pixel body")
                                  << ": bottom " << text(bottom[v]) << " gives " << text(got[v]);
                }
        }
}

}  // namespace

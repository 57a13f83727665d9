// Float mask modes of the SSSE3 build: the bottom's colour kept to the bit,
// the alpha from the top's alpha (and luma) unclamped, and the two luma sums
// of the four-pixel body and the pixel alone.
#include <cstdint>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSsse3;

TEST(Ssse3FloatMaskModes, WorkedPixels) {
    const FPx bottom{0.6f, 0.7f, 0.8f, 0.5f}, opaqueBottom{0.6f, 0.7f, 0.8f, 1.0f};
    const FPx grey{0.3f, 0.3f, 0.3f, 1.0f}, white{1, 1, 1, 1}, black{0, 0, 0, 1};
    expectEachPath<float>(blendSsse3<float>, {
        {"luma mask of a mid grey", M::LumaMask, {0.1f, 0.2f, 0.3f, 0.8f}, {0.5f, 0.5f, 0.5f, 1.0f}, 1.0f,
         {0.1f, 0.2f, 0.3f, 0.4f}},
        // Blue-first and red-first luma sums of the same grey.
        {"luma mask of grey 0.1", M::LumaMask, opaqueBottom, {0.1f, 0.1f, 0.1f, 1.0f}, 1.0f,
         {0.6f, 0.7f, 0.8f, 0.099999994f}, FPx{0.6f, 0.7f, 0.8f, 0.100000001f}},
        {"op 0, alpha mask", M::AlphaMask, bottom, grey, 0.0f, {0.6f, 0.7f, 0.8f, 0.0f}},
        {"op 0, luma mask", M::LumaMask, bottom, grey, 0.0f, {0.6f, 0.7f, 0.8f, 0.0f}},
        {"op 0, inverse alpha mask", M::InverseAlphaMask, bottom, grey, 0.0f, bottom},
        {"op 0, inverse luma mask", M::InverseLumaMask, bottom, grey, 0.0f, bottom},
        {"opaque top, alpha mask", M::AlphaMask, bottom, grey, 1.0f, bottom},
        {"opaque top, inverse alpha mask", M::InverseAlphaMask, bottom, grey, 1.0f, {0.6f, 0.7f, 0.8f, 0.0f}},
        {"white top, luma mask", M::LumaMask, bottom, white, 1.0f, bottom},
        {"black top, luma mask", M::LumaMask, bottom, black, 1.0f, {0.6f, 0.7f, 0.8f, 0.0f}},
        {"op 2, alpha mask", M::AlphaMask, opaqueBottom, grey, 2.0f, {0.6f, 0.7f, 0.8f, 2.0f}},
        {"op 2, inverse alpha mask", M::InverseAlphaMask, opaqueBottom, grey, 2.0f, {0.6f, 0.7f, 0.8f, -1.0f}},
    });
}

// No arithmetic touches the bottom's colour: a NaN keeps its payload, an
// infinity its sign, whatever the alpha becomes.
TEST(Ssse3FloatMaskModes, BottomColourPassesBitForBit) {
    const uint32_t payload = 0x7FC12345u;
    float nan;
    std::memcpy(&nan, &payload, sizeof nan);
    const float inf = std::numeric_limits<float>::infinity();
    const FPx bottom{nan, -inf, -0.0f, 0.5f}, top{0.2f, 0.4f, 0.6f, 1.0f};
    for (M mode : {M::AlphaMask, M::LumaMask, M::InverseAlphaMask, M::InverseLumaMask}) {
        for (bool alone : {false, true}) {
            const FPx got = alone ? simdtest::alone(blendSsse3<float>, mode, bottom, top, 1.0f)
                                  : inGroup(blendSsse3<float>, mode, bottom, top, 1.0f);
            EXPECT_EQ(0, std::memcmp(got.data(), bottom.data(), 3 * sizeof(float)))
                << "mode " << int(mode) << (alone ? ", pixel alone: " : ", four-pixel body: ")
                << text(got[0]) << ", " << text(got[1]) << ", "
                << text(got[2]);
        }
    }
}

}  // namespace

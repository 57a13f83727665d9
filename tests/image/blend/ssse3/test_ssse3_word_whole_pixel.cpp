// 16-bit whole-pixel modes of the SSSE3 build (darken, lighten, soft light,
// the premultiplied burn and dodge): worked pixels on both paths, the half
// unit that the shared functions round up and the body to even, and alphas
// that saturate.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSsse3;

const M kModes[] = {M::Darken, M::ColorBurnPremultiplied, M::Lighten, M::ColorDodgePremultiplied, M::SoftLight};

TEST(Ssse3WordWholePixel, WorkedPixels) {
    const WPx bottom{40000, 30000, 20000, 65535}, top{10000, 50000, 20000, 32768};
    const WPx clearBottom{40000, 30000, 20000, 0}, clearTop{10000, 50000, 20000, 0};
    expectEachPath<uint16_t>(blendSsse3<uint16_t>, {
        // Each colour is 0.5 unit: to even in the body, + 0.5 truncated alone.
        {M::Darken, {1, 1, 1, 65535}, {0, 0, 0, 65535}, 0.5f, {0, 0, 0, 65535}, WPx{1, 1, 1, 65535}},
        {M::Darken, bottom, top, 1.0f, {25000, 30000, 20000, 65535}},
        {M::Lighten, bottom, top, 1.0f, {40000, 40000, 20000, 65535}},
        {M::ColorBurnPremultiplied, clearBottom, clearTop, 1.0f, {65535, 65535, 65535, 0}},
        {M::ColorDodgePremultiplied, clearBottom, clearTop, 1.0f, {0, 0, 0, 0}},
    });
}

TEST(Ssse3WordWholePixel, OpacityZeroKeepsAnOpaqueBottom) {
    const WPx bottom{40000, 30000, 20000, 65535}, top{10000, 50000, 60000, 65535};
    std::vector<Case<uint16_t>> cases;
    for (M mode : kModes) cases.push_back({mode, bottom, top, 0.0f, bottom});
    expectEachPath<uint16_t>(blendSsse3<uint16_t>, cases);
}

// Union alpha about 1.5 saturates; it does not wrap.
TEST(Ssse3WordWholePixel, UnionAlphaAboveOneSaturates) {
    const WPx bottom{40000, 30000, 20000, 32768}, top{10000, 50000, 60000, 65535};
    for (M mode : kModes) {
        EXPECT_EQ(inGroup(blendSsse3<uint16_t>, mode, bottom, top, 2.0f)[3], 65535)
            << "mode " << int(mode) << ", four-pixel body";
        EXPECT_EQ(simdtest::alone(blendSsse3<uint16_t>, mode, bottom, top, 2.0f)[3], 65535)
            << "mode " << int(mode) << ", pixel alone";
    }
}

}  // namespace

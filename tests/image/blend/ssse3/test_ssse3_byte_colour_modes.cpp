// 8-bit colour modes of the SSSE3 build (darker and lighter colour, hue,
// saturation, color, luminosity): a group of four runs the lanes, a pixel
// alone compares lumas on raw bytes or calls the shared colour functions and
// composites in raw units; equal lumas that the two paths settle apart, a
// half that they round apart, and the grey whose clip divides 0 by 0.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"
#include "tests/image/blend/simd/WeightlessCases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSsse3;

const std::vector<M> kSix{M::DarkerColor, M::LighterColor, M::Hue, M::Saturation, M::Color, M::Luminosity};

TEST(Ssse3ByteColourModes, WorkedPixels) {
    const BPx bottom{204, 51, 26, 255}, top{26, 128, 230, 255};
    const BPx halfBottom{204, 51, 26, 128}, halfTop{26, 128, 230, 200};
    expectEachPath<uint8_t>(blendSsse3<uint8_t>, {
        {M::DarkerColor, bottom, top, 1, bottom},
        {M::LighterColor, bottom, top, 1, top},
        {M::Hue, bottom, top, 1, {22, 111, 200, 255}},
        {M::Saturation, bottom, top, 1, {220, 45, 16, 255}},
        {M::Color, bottom, top, 1, {12, 114, 216, 255}},
        {M::Luminosity, bottom, top, 1, {218, 65, 40, 255}},

        {M::DarkerColor, halfBottom, halfTop, 0.5f, {154, 73, 83, 178}},
        {M::LighterColor, halfBottom, halfTop, 0.5f, {104, 94, 141, 178}},
        {M::Hue, halfBottom, halfTop, 0.5f, {103, 90, 132, 178}},
        {M::Saturation, halfBottom, halfTop, 0.5f, {159, 71, 80, 178}},
        {M::Color, halfBottom, halfTop, 0.5f, {100, 90, 137, 178}},
        {M::Luminosity, halfBottom, halfTop, 0.5f, {158, 77, 87, 178}},

        // Lumas equal in exact arithmetic: each path settles the sign of dL
        // its own way.
        {M::DarkerColor, {81, 21, 154, 255}, {73, 15, 208, 255}, 1, {81, 21, 154, 255}, BPx{73, 15, 208, 255}},
        {M::LighterColor, {235, 194, 22, 255}, {228, 197, 25, 255}, 1, {228, 197, 25, 255}, BPx{235, 194, 22, 255}},

        // Aout x 255 = 48.5: to even in the group, up alone.
        {M::LighterColor, {46, 54, 28, 17}, {13, 86, 130, 135}, 0.25f, {23, 76, 99, 48}, BPx{23, 76, 99, 49}},

        // At op 2 over opaque pixels k = 2: red leaves the range below,
        // green above.
        {M::LighterColor, {255, 0, 100, 255}, {0, 255, 100, 255}, 2, {0, 255, 100, 255}},

        // The grey shifted to luma 0 lands a hair below 0 with L its
        // minimum: 0 / 0 in the clip, taken as the blend colour 0 on both
        // paths, so the bottom is halved (107.5 gives 108 either way).
        {M::Luminosity, {215, 215, 215, 255}, {0, 0, 0, 255}, 0.5f, {108, 108, 108, 255}},
        {M::Luminosity, {215, 215, 215, 255}, {0, 0, 0, 255}, 1, {0, 0, 0, 255}},
    });
}

TEST(Ssse3ByteColourModes, AlphaOfAHalfInEveryMode) {
    const BPx bottom{46, 54, 28, 17}, top{13, 86, 130, 135};
    for (M mode : kSix) {
        EXPECT_EQ(inGroup<uint8_t>(blendSsse3<uint8_t>, mode, bottom, top, 0.25f)[3], 48)
            << "mode " << int(mode) << ", four-pixel body";
        EXPECT_EQ(simdtest::alone<uint8_t>(blendSsse3<uint8_t>, mode, bottom, top, 0.25f)[3], 49)
            << "mode " << int(mode) << ", pixel alone";
    }
}

TEST(Ssse3ByteColourModes, OtherGreysUnderBlackGiveTheSamePixelInTheGroupAndAlone) {
    for (uint8_t grey : {193, 225}) {
        const BPx inGroup = simdtest::inGroup<uint8_t>(blendSsse3<uint8_t>, M::Luminosity, {grey, grey, grey, 255},
                                                       {0, 0, 0, 255}, 0.5f);
        const BPx byItself =
            simdtest::alone<uint8_t>(blendSsse3<uint8_t>, M::Luminosity, {grey, grey, grey, 255}, {0, 0, 0, 255}, 0.5f);
        for (int c = 0; c < 4; ++c)
            EXPECT_LE(std::abs(int(inGroup[c]) - int(byItself[c])), 1) << "grey " << int(grey) << ", channel " << c;
    }
}

TEST(Ssse3ByteColourModes, TopWithoutWeightKeepsTheBottom) {
    expectEachPath<uint8_t>(
        blendSsse3<uint8_t>,
        weightlessCases<uint8_t>(kSix, {204, 51, 26, 128}, {26, 128, 230, 200},
                                 {NoWeight::Opacity, NoWeight::TopAlpha, NoWeight::TopAlphaAtHalfOpacity}));
}

}  // namespace

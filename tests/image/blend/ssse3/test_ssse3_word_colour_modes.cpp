// 16-bit Hue, Saturation, Color and Luminosity of the SSSE3 build: the group
// of four runs the lanes, a pixel alone the shared colour functions with its
// blend colour rounded to words and composited in raw units, so the two can
// part by a unit; and the grey whose clip divides 0 by 0 in the lanes.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"
#include "tests/image/blend/simd/WeightlessCases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSsse3;

TEST(Ssse3WordColourModes, WorkedPixels) {
    const WPx red{65535, 0, 0, 65535}, white{65535, 65535, 65535, 65535}, black{0, 0, 0, 65535};
    const WPx bottom{52428, 13107, 6554, 65535}, top{6554, 32768, 58982, 65535};
    expectEachPath<uint16_t>(blendSsse3<uint16_t>, {
        {M::Luminosity, red, white, 1, white},
        {M::Color, black, red, 1, black},
        {M::Saturation, bottom, top, 1, {56463, 11525, 4035, 65535}},
        {M::Color, bottom, top, 1, {2949, 29163, 55377, 65535}},
        {M::Luminosity, bottom, top, 1, {56033, 16712, 10159, 65535}},
        {M::Hue, bottom, top, 1, {5604, 28541, 51478, 65535}, WPx{5603, 28540, 51477, 65535}},
        {M::Hue, {26214, 26214, 26214, 65535}, red, 1, {26214, 26214, 26214, 65535}},
        {M::Hue, red, {32768, 32768, 32768, 65535}, 1, {19660, 19660, 19660, 65535}, WPx{19661, 19661, 19661, 65535}},
        // At' = 0.5, Aout = 0.75.
        {M::Luminosity, {52428, 13107, 6554, 32768}, top, 0.5f, {38339, 20862, 25231, 49152}},
        // The grey shifted to luma 0 lands a hair below 0 with L its minimum:
        // 0 / 0 in the clip. Alone the blend colour is 0; the group takes it
        // as 0 too, so both give the bottom halved (110.5: to even in the
        // group, up alone).
        {M::Luminosity, {221, 221, 221, 65535}, black, 0.5f, {110, 110, 110, 65535}, WPx{111, 111, 111, 65535}},
        {M::Luminosity, {221, 221, 221, 65535}, black, 1, {0, 0, 0, 65535}},
    });
}

TEST(Ssse3WordColourModes, TopWithoutWeightKeepsTheBottom) {
    expectEachPath<uint16_t>(
        blendSsse3<uint16_t>,
        weightlessCases<uint16_t>({M::Hue, M::Saturation, M::Color, M::Luminosity}, {52428, 13107, 6554, 32768},
                                  {6554, 32768, 58982, 65535},
                                  {NoWeight::Opacity, NoWeight::TopAlpha, NoWeight::TopAlphaAtHalfOpacity}));
}

}  // namespace

// 8-bit Darken, Lighten and SoftLight of the SSSE3 build: a group of four
// runs the lanes, a pixel alone the shared per-pixel function, which divides
// by 255, applies the opacity to the raw alpha and rounds a half up; both
// saturate results that an opacity above 1 pushes out of range.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"
#include "tests/image/blend/simd/WeightlessCases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSsse3;

TEST(Ssse3ByteDarkenLightenSoft, WorkedPixels) {
    std::vector<Case<uint8_t>> cases =
        weightlessCases<uint8_t>({M::Darken, M::Lighten, M::SoftLight}, {200, 100, 50, 128}, {100, 150, 0, 255},
                                 {NoWeight::Opacity, NoWeight::TopAlpha, NoWeight::TopAlphaAtHalfOpacity});
    cases.insert(cases.end(), {
        {M::Darken, {200, 100, 50, 128}, {100, 150, 0, 255}, 1, {100, 150, 0, 255}},
        {M::Lighten, {200, 100, 50, 128}, {100, 150, 0, 255}, 1, {100, 150, 25, 255}},
        {M::SoftLight, {51, 128, 200, 255}, {76, 204, 128, 255}, 1, {35, 160, 200, 255}},
        {M::SoftLight, {51, 128, 200, 0}, {76, 204, 128, 255}, 1, {102, 159, 128, 255}},
        // Aout x 255 = 48.5: to even in the group, up alone.
        {M::Darken, {46, 54, 28, 17}, {13, 86, 130, 135}, 0.25f, {23, 76, 99, 48}, BPx{23, 76, 99, 49}},
        {M::Lighten, {46, 54, 28, 17}, {13, 86, 130, 135}, 0.25f, {23, 76, 99, 48}, BPx{23, 76, 99, 49}},
        // At op 2 over opaque pixels k = 2: Darken's red leaves the range
        // below, Lighten's above.
        {M::Darken, {255, 0, 100, 255}, {0, 255, 100, 255}, 2, {0, 0, 100, 255}},
        {M::Lighten, {0, 255, 100, 255}, {255, 0, 100, 255}, 2, {255, 255, 100, 255}},
    });
    expectEachPath<uint8_t>(blendSsse3<uint8_t>, cases);
}

TEST(Ssse3ByteDarkenLightenSoft, SoftLightAlphaOfAHalf) {
    const BPx bottom{46, 54, 28, 17}, top{13, 86, 130, 135};
    EXPECT_EQ(inGroup<uint8_t>(blendSsse3<uint8_t>, M::SoftLight, bottom, top, 0.25f)[3], 48);
    EXPECT_EQ(simdtest::alone<uint8_t>(blendSsse3<uint8_t>, M::SoftLight, bottom, top, 0.25f)[3], 49);
}

}  // namespace

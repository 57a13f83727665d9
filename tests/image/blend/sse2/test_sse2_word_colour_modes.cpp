// 16-bit Color and Luminosity of the SSE2 build: a group of four shifts by the
// blue-first luma and rounds once at the end; a pixel alone goes through the
// shared colour functions, which shift by the hundredths luma and quantise
// the blend value before compositing, so the two can part by one unit.
#include <cstdint>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse2;

constexpr uint16_t kWhite = 65535;

TEST(Sse2WordColourModes, WorkedExamples) {
    const WPx bottom{30000, 20000, 10000, kWhite};
    const WPx red{kWhite, 0, 0, kWhite}, blue{0, 0, kWhite, kWhite}, clearRed{kWhite, 0, 0, 0};
    expectEachPath<uint16_t>(blendSse2<uint16_t>, {
        // Above white after the shift: the upper correction only.
        {M::Color, bottom, red, 1, {kWhite, 3199, 3199, kWhite}},
        {M::Luminosity, bottom, red, 1, {27760, 17760, 7760, kWhite}},
        {M::Color, bottom, blue, 1, {16507, 16507, kWhite, kWhite}},
        // Below black after the shift: the lower correction only.
        {M::Luminosity, bottom, blue, 1, {12116, 6058, 0, kWhite}},
        {M::Color, {0, 0, 0, kWhite}, red, 1, {0, 0, 0, kWhite}},
        // The luma of pure red is 19660.5 units: to even in a group, up alone.
        {M::Luminosity, {kWhite, kWhite, kWhite, kWhite}, red, 1, {19660, 19660, 19660, kWhite},
         WPx{19661, 19661, 19661, kWhite}},
        {M::Color, {30000, 20000, 10000, 0}, red, 1, red},
        {M::Color, bottom, clearRed, 1, bottom},
        {M::Luminosity, bottom, clearRed, 1, bottom},
        {M::Color, bottom, red, 0.5f, {47767, 11600, 6600, kWhite}, WPx{47768, 11600, 6600, kWhite}},
    });
}

}  // namespace

// 8-bit non-separable colour modes of the SSE2 build: a group of four sums
// the luma blue first and rounds once at the end; a pixel alone goes through
// the shared colour functions, which sum red first, shift by the hundredths
// luma and round the blend value to a byte before compositing.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"
#include "tests/image/blend/simd/WeightlessCases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse2;

TEST(Sse2ByteColourModes, WorkedResults) {
    const BPx orange{200, 100, 50, 255}, teal{30, 160, 90, 255};
    const BPx halfBottom{10, 20, 30, 128}, halfTop{100, 200, 250, 128};
    const BPx grey80{80, 80, 80, 255}, redTop{250, 40, 40, 200};
    const BPx brown{100, 50, 10, 255}, blueTop{40, 38, 238, 255};
    expectEachPath<uint8_t>(blendSse2<uint8_t>, {
        {M::DarkerColor, orange, teal, 1, teal},
        {M::DarkerColor, halfBottom, halfTop, 1, {40, 80, 103, 192}},
        {M::LighterColor, orange, teal, 1, orange},
        {M::LighterColor, grey80, redTop, 0.5f, {147, 64, 64, 255}},
        // Byte differences -60, -12 and 228 tie exactly when summed red first
        // (so the top), and fall just below 0 summed blue first (the bottom).
        {M::LighterColor, brown, blueTop, 1, brown, blueTop},
        {M::Hue, orange, teal, 1, {28, 178, 98, 255}},
        {M::Hue, {120, 60, 200, 255}, {128, 128, 128, 255}, 1, {93, 93, 93, 255}},
        {M::Hue, grey80, redTop, 0.5f, grey80},
        {M::Saturation, orange, teal, 1, {190, 103, 60, 255}},
        {M::Saturation, brown, blueTop, 1, {108, 48, 0, 255}},
        {M::Color, orange, teal, 1, {41, 171, 101, 255}},
        {M::Color, grey80, redTop, 0.5f, {138, 55, 55, 255}},
        {M::Luminosity, halfBottom, halfTop, 1, {93, 133, 156, 192}, BPx{93, 132, 156, 192}},
        // The blend value is exactly 76.5: to even in a group, up alone.
        {M::Luminosity, {0, 0, 0, 255}, {255, 0, 0, 255}, 1, {76, 76, 76, 255}, BPx{77, 77, 77, 255}},
        {M::Luminosity, orange, teal, 1, {189, 89, 39, 255}},
    });
}

// A top of no weight keeps the bottom, alpha included; a transparent bottom
// under a top at opacity 1 gives the top.
TEST(Sse2ByteColourModes, ZeroWeights) {
    expectEachPath<uint8_t>(
        blendSse2<uint8_t>,
        weightlessCases<uint8_t>({M::DarkerColor, M::LighterColor, M::Hue, M::Saturation, M::Color, M::Luminosity},
                                 {200, 100, 50, 128}, {30, 160, 90, 200},
                                 {NoWeight::TopAlpha, NoWeight::Opacity, NoWeight::BottomAlpha}));
}

}  // namespace

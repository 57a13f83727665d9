// 8-bit Negation, Reflect, Glow and Phoenix of the SSSE3 build: the guards
// of Reflect and Glow hold for a byte of 255 only, clamped quotients, and the
// same bytes alone as in a group of four.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"
#include "tests/image/blend/simd/EveryPosition.h"
#include "tests/image/blend/simd/WeightlessCases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSsse3;

TEST(Ssse3ByteNegationPhoenix, WorkedPixels) {
    std::vector<Case<uint8_t>> cases = weightlessCases<uint8_t>(
        {M::Negation, M::Reflect, M::Glow, M::Phoenix}, {100, 200, 30, 128}, {200, 50, 254, 255},
        {NoWeight::Opacity, NoWeight::TopAlpha, NoWeight::TopAlphaAtHalfOpacity});
    cases.insert(cases.end(), {
        {M::Negation, {64, 191, 0, 255}, {128, 191, 255, 255}, 1, {192, 128, 255, 255}},
        {M::Negation, {64, 191, 0, 255}, {128, 191, 255, 128}, 1, {128, 159, 128, 255}},
        // Blue takes the guard although its quotient is 0 / 0; green's
        // quotient is clamped to 1.
        {M::Reflect, {128, 204, 0, 255}, {128, 128, 255, 255}, 1, {129, 255, 255, 255}},
        // A top of 254 misses the guard; its quotient is clamped.
        {M::Reflect, {100, 200, 30, 255}, {200, 50, 254, 255}, 1, {182, 195, 255, 255}},
        {M::Glow, {128, 128, 255, 255}, {128, 204, 0, 255}, 1, {129, 255, 255, 255}},
        {M::Phoenix, {64, 191, 128, 255}, {191, 64, 128, 255}, 1, {128, 128, 255, 255}},
        // Alpha 127.5 goes to the even 128.
        {M::Phoenix, {64, 191, 128, 0}, {191, 64, 128, 255}, 0.5f, {191, 64, 128, 128}},
    });
    expectEachPath<uint8_t>(blendSsse3<uint8_t>, cases);
}

TEST(Ssse3ByteNegationPhoenix, EveryPositionOfARowGivesTheSamePixel) {
    expectEveryPosition<uint8_t>(blendSsse3<uint8_t>, M::Reflect, {128, 204, 0, 255}, {128, 128, 255, 255}, 1,
                                 {129, 255, 255, 255});
    expectEveryPosition<uint8_t>(blendSsse3<uint8_t>, M::Phoenix, {64, 191, 128, 0}, {191, 64, 128, 255}, 0.5f,
                                 {191, 64, 128, 128});
}

}  // namespace

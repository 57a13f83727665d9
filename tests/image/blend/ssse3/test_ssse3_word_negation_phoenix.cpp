// 16-bit Negation, Reflect, Glow and Phoenix of the SSSE3 build: the guards
// of Reflect and Glow hold for a channel of 65535 only, clamped quotients,
// and the same words alone as in a group of four.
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

TEST(Ssse3WordNegationPhoenix, WorkedPixels) {
    std::vector<Case<uint16_t>> cases = weightlessCases<uint16_t>(
        {M::Negation, M::Reflect, M::Glow, M::Phoenix}, {25700, 51400, 7710, 32768}, {51400, 12850, 65534, 65535},
        {NoWeight::Opacity, NoWeight::TopAlpha, NoWeight::TopAlphaAtHalfOpacity});
    cases.insert(cases.end(), {
        {M::Negation, {16384, 49151, 0, 65535}, {32768, 49151, 65535, 65535}, 1, {49152, 32768, 65535, 65535}},
        {M::Negation, {16384, 49151, 0, 65535}, {32768, 49151, 65535, 32768}, 1, {32768, 40959, 32768, 65535}},
        // Blue takes the guard although its quotient is 0 / 0; green's
        // quotient is clamped to 1.
        {M::Reflect, {32768, 52428, 0, 65535}, {32768, 32768, 65535, 65535}, 1, {32769, 65535, 65535, 65535}},
        // A top of 65534 misses the guard; its quotient is clamped.
        {M::Reflect, {25700, 51400, 7710, 65535}, {51400, 12850, 65534, 65535}, 1, {46727, 50146, 65535, 65535}},
        {M::Glow, {32768, 32768, 65535, 65535}, {32768, 52428, 0, 65535}, 1, {32769, 65535, 65535, 65535}},
        {M::Phoenix, {16384, 49151, 32768, 65535}, {49151, 16384, 32768, 65535}, 1, {32768, 32768, 65535, 65535}},
        // Alpha 32767.5 goes to the even 32768.
        {M::Phoenix, {16384, 49151, 32768, 0}, {49151, 16384, 32768, 65535}, 0.5f, {49151, 16384, 32768, 32768}},
    });
    expectEachPath<uint16_t>(blendSsse3<uint16_t>, cases);
}

TEST(Ssse3WordNegationPhoenix, EveryPositionOfARowGivesTheSamePixel) {
    expectEveryPosition<uint16_t>(blendSsse3<uint16_t>, M::Reflect, {32768, 52428, 0, 65535},
                                  {32768, 32768, 65535, 65535}, 1, {32769, 65535, 65535, 65535});
    expectEveryPosition<uint16_t>(blendSsse3<uint16_t>, M::Phoenix, {16384, 49151, 32768, 0},
                                  {49151, 16384, 32768, 65535}, 0.5f, {49151, 16384, 32768, 32768});
}

}  // namespace

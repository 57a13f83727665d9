// 16-bit overlay, hard light, linear light, pin light and hard mix of the
// SSE4.1 build: worked pixels to the word, the same on the four-pixel body
// and alone; 32767 and 32768 on either side of each split, hard mix's guards
// and its vivid value of exactly one half.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"
#include "tests/image/blend/simd/WeightlessCases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse41;

TEST(Sse41WordLightModes, TopWithoutWeightAndEmptyBottoms) {
    expectEachPath<uint16_t>(
        blendSse41<uint16_t>,
        weightlessCases<uint16_t>({M::Overlay, M::HardLight, M::LinearLight, M::PinLight, M::HardMix},
                                  {50000, 25000, 12000, 32768}, {3000, 64000, 32768, 65535}));
}

TEST(Sse41WordLightModes, PartialAlphaAndOpacity) {
    const WPx bottom{50000, 25000, 12000, 32768}, halfTop{3000, 64000, 32768, 32768},
        opaqueTop{3000, 64000, 32768, 65535};
    expectEachPath<uint16_t>(blendSse41<uint16_t>, {
        {M::Overlay, bottom, halfTop, 1, {29629, 45943, 18923, 49152}},
        {M::HardLight, bottom, halfTop, 1, {19192, 50879, 18923, 49152}},
        {M::LinearLight, bottom, halfTop, 1, {17666, 51512, 18923, 49152}},
        {M::PinLight, bottom, halfTop, 1, {19667, 50488, 18923, 49152}},
        {M::HardMix, bottom, halfTop, 1, {17666, 51512, 14923, 49152}},
        // At' exactly 0.5 where alpha 32768 gives 0.50000763.
        {M::Overlay, bottom, opaqueTop, 0.5f, {29629, 45943, 18923, 49152}},
        {M::HardLight, bottom, opaqueTop, 0.5f, {19193, 50879, 18923, 49152}},
        {M::LinearLight, bottom, opaqueTop, 0.5f, {17667, 51512, 18923, 49152}},
        {M::PinLight, bottom, opaqueTop, 0.5f, {19667, 50488, 18923, 49152}},
        {M::HardMix, bottom, opaqueTop, 0.5f, {17667, 51512, 14922, 49152}},
    });
}

TEST(Sse41WordLightModes, OpaqueBlendValues) {
    expectEachPath<uint16_t>(blendSse41<uint16_t>, {
        // 32767 takes the first formula, 32768 the second; overlay splits on
        // the bottom, the others on the top.
        {M::Overlay, {32767, 32768, 0, 65535}, {16384, 16384, 16384, 65535}, 1, {16384, 16385, 0, 65535}},
        {M::HardLight, {16384, 16384, 16384, 65535}, {32767, 32768, 65535, 65535}, 1, {16384, 16385, 65535, 65535}},
        {M::LinearLight, {25700, 25700, 51400, 65535}, {32767, 32768, 0, 65535}, 1, {25699, 25701, 0, 65535}},
        {M::PinLight, {51400, 0, 65535, 65535}, {32768, 32768, 32767, 65535}, 1, {51400, 1, 65534, 65535}},
        // Red: V exactly 0.5 gives white; blue: a top of 65535 over 0 takes the
        // dodge guard.
        {M::HardMix, {32768, 32767, 0, 65535}, {32767, 32767, 65535, 65535}, 1, {65535, 0, 65535, 65535}},
        {M::HardMix, {65535, 32768, 32767, 65535}, {0, 32768, 32767, 65535}, 1, {0, 65535, 0, 65535}},
        // Both pairs on the line bottom + top = 65535 give V exactly 0.5; a top
        // of 0 takes the burn guard.
        {M::HardMix, {32767, 32768, 0, 65535}, {32768, 32767, 0, 65535}, 1, {65535, 65535, 0, 65535}},
        // B x 65535 is 65533.496, 1826.5001 and 13829.498: the composite's
        // roundings decide.
        {M::Overlay, {65534, 19772, 9494, 65535}, {16226, 3027, 47731, 65535}, 1, {65534, 1826, 13830, 65535}},
    });
}

}  // namespace

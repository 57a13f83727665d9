// Lightening blend modes: worked pixels at each depth, float values outside
// [0, 1], the dodge guards, and the shared Lighten pixel the SIMD builds call.
#include <array>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include <gtest/gtest.h>

#include "ModeExamples.h"
#include "image/blend/LightenModesKernels.h"

namespace {

using namespace ZQ::Image;
using namespace modetest;

// The lighten rows agree with the bottom colour being scaled by its own alpha first. At alpha 128,
// 200 becomes about 100, so taking the larger of that and the opaque top yields the top, 100, 150,
// 50. An empty bottom counts as black, and with both alphas 0 the bottom comes back untouched.
TEST(BlendLightenModes, WorkedExamples) {
    // Screen agrees with b + t − bt/W, so 200 and 100 give 300 − 78.4 ≈ 222. Dodge agrees with
    // b/(1 − t/W): 100 under 128 gives 100·255/127 ≈ 201, and a white top yields 255 even over 0.
    // Lighter colour picks a whole pixel. In the tie row both pixels weigh 101.8 under weights
    // 0.3, 0.59 and 0.11, and the top is taken.
    const Example<uint8_t> eight[] = {
        {"lighten opaque", blendLighten<uint8_t>, {200, 100, 50, 255}, {100, 150, 50, 255}, 1, {200, 150, 50, 255}},
        {"lighten half bottom", blendLighten<uint8_t>, {200, 100, 50, 128}, {100, 150, 50, 255}, 1,
         {100, 150, 50, 255}},
        {"lighten empty bottom", blendLighten<uint8_t>, {10, 20, 30, 0}, {100, 150, 200, 255}, 1,
         {100, 150, 200, 255}},
        {"lighten op 0", blendLighten<uint8_t>, {10, 20, 30, 77}, {100, 150, 200, 255}, 0, {10, 20, 30, 77}},
        {"lighten both empty", blendLighten<uint8_t>, {10, 20, 30, 0}, {100, 150, 200, 0}, 1, {10, 20, 30, 0}},
        {"screen", blendScreen<uint8_t>, {200, 100, 0, 255}, {100, 100, 0, 255}, 1, {222, 161, 0, 255}},
        {"screen black and white tops", blendScreen<uint8_t>, {200, 7, 0, 255}, {0, 255, 0, 255}, 1,
         {200, 255, 0, 255}},
        {"dodge", blendColorDodge<uint8_t>, {200, 100, 0, 255}, {255, 128, 0, 255}, 1, {255, 201, 0, 255}},
        {"dodge white top over black", blendColorDodge<uint8_t>, {0, 0, 0, 255}, {255, 0, 0, 255}, 1,
         {255, 0, 0, 255}},
        {"premultiplied dodge opaque", blendColorDodgePremultiplied<uint8_t>, {200, 100, 50, 255},
         {100, 150, 255, 255}, 1, {255, 243, 255, 255}},
        {"premultiplied dodge above 1 stores white", blendColorDodgePremultiplied<uint8_t>, {255, 0, 0, 128},
         {255, 0, 0, 128}, 1, {255, 0, 0, 192}},
        {"premultiplied dodge empty bottom", blendColorDodgePremultiplied<uint8_t>, {200, 100, 50, 0},
         {100, 150, 50, 255}, 1, {0, 0, 0, 255}},
        {"premultiplied dodge both empty", blendColorDodgePremultiplied<uint8_t>, {200, 100, 50, 0},
         {100, 150, 50, 0}, 1, {0, 0, 0, 0}},
        {"linear dodge", blendLinearDodge<uint8_t>, {200, 100, 0, 255}, {100, 100, 0, 255}, 1, {255, 200, 0, 255}},
        {"lighter colour", blendLighterColor<uint8_t>, {0, 255, 0, 255}, {255, 0, 0, 255}, 1, {0, 255, 0, 255}},
        {"lighter colour tie takes top", blendLighterColor<uint8_t>, {106, 100, 100, 255}, {100, 101, 111, 255}, 1,
         {100, 101, 111, 255}},
        {"lighter colour just above 0", blendLighterColor<uint8_t>, {0, 30, 0, 255}, {59, 0, 0, 255}, 1,
         {59, 0, 0, 255}},
    };
    expectExamples(eight);

    // The 16-bit lighten with top alpha 32768 mixes about evenly: green is 0.5·1000 +
    // 0.5·max(1000, 30000) = 15500. Dodge of 30000 under 32768 gives 30000·65535/32767 ≈ 60001.8,
    // which is stored as 60001. 65535 under 65534 goes past the range and is stored as white.
    const Example<uint16_t> sixteen[] = {
        {"lighten half top", blendLighten<uint16_t>, {40000, 1000, 65535, 65535}, {20000, 30000, 0, 32768}, 1,
         {40000, 15500, 65535, 65535}},
        {"dodge", blendColorDodge<uint16_t>, {30000, 0, 65535, 65535}, {32768, 65535, 65534, 65535}, 1,
         {60001, 65535, 65535, 65535}},
    };
    expectExamples(sixteen);

    // Float rows are not clamped. Lighten keeps −0.5, and screen of 2 and 2 is 2 + 2 − 4 = 0.
    // Dodge of −0.5 under 0.75 is −0.5/0.25 = −2, and linear dodge of −2 and 0.5 is −1.5.
    const Example<float> floats[] = {
        {"lighten", blendLighten<float>, {2, 0.5f, -1, 1}, {1.5f, 0.25f, -0.5f, 1}, 1, {2, 0.5f, -0.5f, 1}},
        {"screen", blendScreen<float>, {2, 0.5f, 0, 1}, {2, 0.5f, 1, 1}, 1, {0, 0.75f, 1, 1}},
        {"dodge", blendColorDodge<float>, {0.5f, 0.5f, -0.5f, 1}, {1.5f, -1, 0.75f, 1}, 1, {1.5f, 0.25f, -2, 1}},
        {"premultiplied dodge", blendColorDodgePremultiplied<float>, {0.5f, 2, 0, 1}, {2, 0.25f, 1, 1}, 1,
         {2, 1, 1, 1}},
        {"linear dodge", blendLinearDodge<float>, {-2, 0.75f, 0.5f, 1}, {0.5f, 0.5f, 0.25f, 1}, 1,
         {-1.5f, 1, 0.75f, 1}},
        {"lighter colour", blendLighterColor<float>, {2, 0, 0, 1}, {0, 1, 0, 1}, 1, {2, 0, 0, 1}},
    };
    expectExamples(floats);
}

// These rows cover the dodge guards. A float top of exactly 1, where 1 − t is 0, returns 1. The
// premultiplied dodge writes an all-zero pixel when neither input has alpha. Lighten at op 2 keeps
// an output alpha of 2.
TEST(BlendLightenModes, GuardsAndAlphaOutsideTheRange) {
    const Example<float> floats[] = {
        {"dodge top exactly 1", blendColorDodge<float>, {0.25f, 0, 0, 1}, {1, 0, 0, 1}, 1, {1, 0, 0, 1}},
        {"premultiplied dodge no alpha", blendColorDodgePremultiplied<float>, {0.5f, 2, -1, 0}, {3, 1, 0.5f, 0}, 1,
         {0, 0, 0, 0}},
        {"premultiplied dodge t of 1 over an empty bottom", blendColorDodgePremultiplied<float>, {0.5f, 0, 0, 0},
         {1, 0.5f, 0, 1}, 1, {1, 0, 0, 1}},
        {"lighten empty bottom counts as black, alpha above 1 kept", blendLighten<float>, {3, -1, 0.5f, 0},
         {0.25f, -0.5f, 2, 1}, 2, {0.25f, 0, 2, 2}},
    };
    expectExamples(floats);

    // A white 16-bit top turns every channel white, even a bottom channel of 0.
    const Example<uint16_t> sixteen[] = {
        {"premultiplied dodge white top", blendColorDodgePremultiplied<uint16_t>, {0, 65535, 30000, 65535},
         {65535, 65535, 65535, 65535}, 1, {65535, 65535, 65535, 65535}},
    };
    expectExamples(sixteen);
}

// Lighten forms At' as (At·op)/W, the premultiplied dodge as (At/W)·op; each
// pixel below comes out one unit apart under the other order.
TEST(BlendLightenModes, EffectiveAlphaInEachModesOrder) {
    const Example<uint8_t> eight[] = {
        {"lighten", blendLighten<uint8_t>, {0, 0, 0, 255}, {75, 75, 75, 153}, 0.7f, {31, 31, 31, 255}},
        {"premultiplied dodge", blendColorDodgePremultiplied<uint8_t>, {188, 188, 188, 255}, {166, 166, 166, 134},
         0.3f, {209, 209, 209, 255}},
    };
    expectExamples(eight);
}

// The SIMD builds store the returned word as the pixel.
TEST(BlendLightenModes, LightenPixelReturnsTheStoredLayout) {
    // These are the 16-bit "lighten half top" pixels. The expected word packs channel 0 into the
    // low 16 bits and alpha into the high 16.
    const uint16_t bottom[4] = {40000, 1000, 65535, 65535};
    const uint16_t top[4] = {20000, 30000, 0, 32768};
    EXPECT_EQ(lightenPixel(bottom, top, 1.0f), 40000u | uint64_t(15500) << 16 | uint64_t(65535) << 32 |
                                                   uint64_t(65535) << 48);
    // The 8-bit "lighten half bottom" pixel is packed the same way into 32 bits, eight bits per
    // channel.
    const uint8_t bottom8[4] = {200, 100, 50, 128};
    const uint8_t top8[4] = {100, 150, 50, 255};
    EXPECT_EQ(lightenPixel(bottom8, top8, 1.0f), 100u | 150u << 8 | 50u << 16 | 255u << 24);
}

}  // namespace

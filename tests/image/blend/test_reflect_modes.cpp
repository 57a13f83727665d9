// Reflect and Glow: worked pixels at each depth, the guarded channel at
// white, and float values outside [0, 1].
#include <array>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include <gtest/gtest.h>

#include "ModeExamples.h"
#include "image/blend/ReflectModes.h"

namespace {

using namespace ZQ::Image;
using namespace modetest;

// Each Example gives the bottom pixel, the top pixel, the opacity and the expected pixel. Glow's
// cases are Reflect's with the two pixels exchanged, and they expect the same result.
TEST(BlendReflectModes, WorkedExamples) {
    // Green is 100² / (255 − 128) = 10000 / 127 ≈ 78.7, expected as 79. Where the top is white the
    // divisor is 0, and the channel is expected white even over a black bottom. The expected alpha
    // 192 is 128 + 128 − 128·128/255 ≈ 191.75, rounded.
    const Example<uint8_t> eight[] = {
        {"reflect", blendReflect<uint8_t>, {200, 100, 0, 255}, {255, 128, 0, 255}, 1, {255, 79, 0, 255}},
        {"glow, the pixels exchanged", blendGlow<uint8_t>, {255, 128, 0, 255}, {200, 100, 0, 255}, 1,
         {255, 79, 0, 255}},
        {"reflect white top, black bottom", blendReflect<uint8_t>, {0, 0, 37, 255}, {255, 254, 255, 255}, 1,
         {255, 0, 255, 255}},
        {"glow white bottom, black top", blendGlow<uint8_t>, {255, 254, 255, 255}, {0, 0, 37, 255}, 1,
         {255, 0, 255, 255}},
        {"reflect half alphas", blendReflect<uint8_t>, {100, 100, 100, 128}, {128, 128, 128, 128}, 1,
         {102, 102, 102, 192}},
        {"reflect half alphas, op 0.5", blendReflect<uint8_t>, {100, 100, 100, 128}, {128, 128, 128, 128}, 0.5f,
         {101, 101, 101, 160}},
    };
    expectExamples(eight);

    // Red is 30000² / (65535 − 32768) ≈ 27466.6, expected as 27467. Blue, a white top over black,
    // is expected white.
    const Example<uint16_t> sixteen[] = {
        {"reflect", blendReflect<uint16_t>, {30000, 65535, 0, 65535}, {32768, 0, 65535, 65535}, 1,
         {27467, 65535, 65535, 65535}},
    };
    expectExamples(sixteen);

    // These inputs lie outside [0, 1]. Red expects the top 1.5 back, green's 2² / 0.5 = 8 is
    // expected as 1, and blue gives 0.5² / (1 + 1) = 0.125.
    const Example<float> floats[] = {
        {"reflect", blendReflect<float>, {0.5f, 2, 0.5f, 1}, {1.5f, 0.5f, -1, 1}, 1, {1.5f, 1, 0.125f, 1}},
        {"glow", blendGlow<float>, {1.5f, 0.5f, -1, 1}, {0.5f, 2, 0.5f, 1}, 1, {1.5f, 1, 0.125f, 1}},
    };
    expectExamples(floats);
}

TEST(BlendReflectModes, GuardsAndFloatOutsideTheRange) {
    // A top of exactly 1 expects 1 instead of a division by zero. A negative bottom still squares
    // to 0.25 over 1 − 0.
    const Example<float> floats[] = {
        {"reflect top exactly 1", blendReflect<float>, {0, 0.25f, 0, 1}, {1, 1, 0.5f, 1}, 1, {1, 1, 0, 1}},
        {"glow bottom exactly 1", blendGlow<float>, {1, 1, 0, 1}, {0, 0.25f, 0.5f, 1}, 1, {1, 1, 0.25f, 1}},
        {"reflect negative bottom squared", blendReflect<float>, {-0.5f, 0, 0, 1}, {0, 0, 0, 1}, 1, {0.25f, 0, 0, 1}},
    };
    expectExamples(floats);

    // Green over a bottom of 65534 divides by 1, lands far past white, and is expected as white.
    const Example<uint16_t> sixteen[] = {
        {"glow white bottom", blendGlow<uint16_t>, {65535, 65534, 0, 65535}, {0, 65535, 0, 65535}, 1,
         {65535, 65535, 0, 65535}},
    };
    expectExamples(sixteen);
}

}  // namespace

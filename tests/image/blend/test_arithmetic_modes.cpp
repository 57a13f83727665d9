// Arithmetic blend modes: worked pixels, the limited and truncated blend
// value of Add, Subtract and Divide, and float values outside [0, 1].
#include <array>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include <gtest/gtest.h>

#include "ModeExamples.h"
#include "image/blend/ArithmeticModes.h"

namespace {

using namespace ZQ::Image;
using namespace modetest;

// Each row traces one rule. Add saturates per channel: 200 + 100 = 300 becomes 255, while 100 +
// 150 = 250 and 3 + 1 = 4 stay exact. Subtract floors at zero, so 100 - 150 stores 0. Its blue
// expects 1 where the exact difference is 2 units, so the result is truncated rather than rounded.
// Divide truncates 100 / 200 = 127.5 to 127, gives 0 for a zero top, and saturates quotients of 1
// or more, so 200 / 100 and 7 / 7 both give 255. Average rounds 50.5 up to 51.
TEST(BlendArithmeticModes, WorkedExamples) {
    const Example<uint8_t> eight[] = {
        {"add half alphas", blendAdd<uint8_t>, {10, 20, 30, 128}, {100, 200, 250, 128}, 1, {73, 147, 179, 192}},
        {"add limited", blendAdd<uint8_t>, {200, 100, 3, 255}, {100, 150, 1, 255}, 1, {255, 250, 4, 255}},
        {"subtract limited and truncated", blendSubtract<uint8_t>, {200, 100, 3, 255}, {100, 150, 1, 255}, 1,
         {100, 0, 1, 255}},
        {"divide truncated, zero top", blendDivide<uint8_t>, {100, 50, 0, 255}, {200, 0, 0, 255}, 1, {127, 0, 0, 255}},
        {"divide quotient of 1 or more", blendDivide<uint8_t>, {200, 50, 7, 255}, {100, 100, 7, 255}, 1,
         {255, 127, 255, 255}},
        {"average rounded", blendAverage<uint8_t>, {200, 100, 51, 255}, {100, 150, 50, 255}, 1, {150, 125, 51, 255}},
    };
    expectExamples(eight);

    // Float results are not clamped. Division by 0 or -0.0 gives 0 rather than an infinity, and
    // 0.5 / -0.25 keeps its sign as -2.
    const Example<float> floats[] = {
        {"add unlimited", blendAdd<float>, {0.75f, 0.75f, 0, 1}, {0.5f, 0.75f, 0, 1}, 1, {1.25f, 1.5f, 0, 1}},
        {"subtract negative", blendSubtract<float>, {0.25f, 0, 0, 1}, {0.5f, 0, 0, 1}, 1, {-0.25f, 0, 0, 1}},
        {"divide by 0 and by a negative", blendDivide<float>, {0.5f, 0.5f, 0.5f, 1}, {0, -0.25f, -0.0f, 1}, 1,
         {0, -2, 0, 1}},
    };
    expectExamples(floats);
}

// At 16 bits, a zero top divides to 0 even under a bottom of 65535. A bottom of 2 over a top of 1
// saturates to 65535, while 1 over 65535 stays 1.
TEST(BlendArithmeticModes, LimitsAndGuards) {
    const Example<uint16_t> sixteen[] = {
        {"add limited to white", blendAdd<uint16_t>, {65535, 40000, 0, 65535}, {1, 40000, 0, 65535}, 1,
         {65535, 65535, 0, 65535}},
        {"subtract limited to 0", blendSubtract<uint16_t>, {0, 1, 65535, 65535}, {65535, 2, 0, 65535}, 1,
         {0, 0, 65535, 65535}},
        {"divide by a zero top", blendDivide<uint16_t>, {65535, 0, 1, 65535}, {0, 0, 0, 65535}, 1, {0, 0, 0, 65535}},
        {"divide by a top below the bottom", blendDivide<uint16_t>, {65535, 2, 1, 65535}, {1, 1, 65535, 65535}, 1,
         {65535, 65535, 1, 65535}},
    };
    expectExamples(sixteen);

    // A bottom alpha of 0 makes Add return the top unchanged, even though the bottom's colour is
    // 5.
    const Example<float> floats[] = {
        {"divide above 1 and both negative", blendDivide<float>, {2, -0.5f, 0.25f, 1}, {0.5f, -0.25f, 1, 1}, 1,
         {4, 2, 0.25f, 1}},
        {"average outside the range", blendAverage<float>, {-1, 3, 0.5f, 1}, {0, 1, 0.5f, 1}, 1, {-0.5f, 2, 0.5f, 1}},
        {"add with an empty bottom is the top", blendAdd<float>, {5, 5, 5, 0}, {0.25f, 0.5f, 2, 1}, 1,
         {0.25f, 0.5f, 2, 1}},
    };
    expectExamples(floats);
}

}  // namespace

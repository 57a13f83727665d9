// 16-bit arithmetic modes of the SSE4.1 build (multiply, linear burn, add,
// screen, linear dodge, difference, exclusion, subtract, divide, average,
// negation, phoenix): worked pixels to the word, the same on the four-pixel
// body and alone, blend values mixed unclamped, Divide results far beyond the
// 32-bit range stored white, and the closed forms of opaque pairs.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"
#include "tests/image/blend/simd/OpaquePairs.h"
#include "tests/image/blend/simd/WeightlessCases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse41;

TEST(Sse41WordArithmeticModes, MultiplyBurnAddScreenDodgeDifference) {
    expectEachPath<uint16_t>(blendSse41<uint16_t>, {
        {M::Multiply, {32768, 51400, 25700, 65535}, {32768, 25700, 51400, 65535}, 1, {16384, 20157, 20157, 65535}},
        // Red: the exact 14998.4996 lands on 14999 in single precision.
        {M::Multiply, {16592, 0, 65535, 65535}, {59241, 12345, 777, 65535}, 1, {14999, 0, 777, 65535}},
        {M::LinearBurn, {32768, 30000, 100, 65535}, {32768, 35535, 100, 65535}, 1, {1, 0, 0, 65535}},
        // Blue 7710 + 64250 is mixed above white: 48036, where linear dodge
        // gives 45883. Both alphas 32896 make the union 49279.
        {M::Add, {2570, 5140, 7710, 32896}, {25700, 51400, 64250, 32896}, 1, {18871, 37743, 48036, 49279}},
        {M::Add, {50000, 65535, 0, 65535}, {30000, 1, 0, 65535}, 1, {65535, 65535, 0, 65535}},
        // Alpha 32767.5 goes to the even 32768.
        {M::Add, {2570, 5140, 7710, 0}, {25700, 51400, 64250, 65535}, 0.5f, {25700, 51400, 64250, 32768}},
        {M::Screen, {32768, 51400, 25700, 65535}, {32768, 25700, 51400, 65535}, 1, {49152, 56943, 56943, 65535}},
        // Red: the exact 60834.5004 lands on 60834.
        {M::Screen, {16592, 0, 65535, 65535}, {59241, 12345, 777, 65535}, 1, {60834, 12345, 65535, 65535}},
        {M::LinearDodge, {2570, 5140, 7710, 32896}, {25700, 51400, 64250, 32896}, 1, {18871, 37743, 45883, 49279}},
        {M::Difference, {50000, 65535, 0, 65535}, {30000, 1, 0, 65535}, 1, {20000, 65534, 0, 65535}},
        {M::Difference, {2570, 5140, 7710, 32896}, {25700, 51400, 64250, 32896}, 1, {17149, 34298, 42869, 49279}},
    });
}

TEST(Sse41WordArithmeticModes, ExclusionSubtractDivideAverageNegationPhoenix) {
    expectEachPath<uint16_t>(blendSse41<uint16_t>, {
        {M::Subtract, {3, 3, 3, 65535}, {1, 1, 1, 65535}, 1, {2, 2, 2, 65535}},
        {M::Subtract, {1000, 2000, 30000, 65535}, {2000, 2000, 20000, 65535}, 1, {0, 0, 10000, 65535}},
        {M::Subtract, {50000, 30000, 10000, 32768}, {10000, 40000, 5000, 32768}, 1, {33333, 20000, 6667, 49152}},
        {M::Divide, {30000, 65535, 1, 65535}, {0, 0, 0, 65535}, 1, {0, 0, 0, 65535}},
        // Quotients 65535 and 40000 leave the 32-bit range once scaled; they
        // store white like 32768.
        {M::Divide, {65535, 40000, 32768, 65535}, {1, 1, 1, 65535}, 1, {65535, 65535, 65535, 65535}},
        // 1.25 mixed unclamped gives 50960, not 42768.
        {M::Divide, {20000, 20000, 20000, 65535}, {16000, 16000, 16000, 32768}, 1, {50960, 50960, 50960, 65535}},
        {M::Divide, {40000, 10000, 65535, 65535}, {20000, 40000, 65535, 65535}, 1, {65535, 16384, 65535, 65535}},
        {M::Exclusion, {65535, 0, 32768, 65535}, {65535, 65535, 32768, 65535}, 1, {0, 65535, 32768, 65535}},
        {M::Average, {65535, 0, 1, 65535}, {0, 65535, 2, 65535}, 1, {32768, 32768, 2, 65535}},
        {M::Negation, {50000, 0, 65535, 65535}, {20000, 0, 65535, 65535}, 1, {61070, 0, 0, 65535}},
        {M::Phoenix, {50000, 1234, 0, 65535}, {20000, 1234, 65535, 65535}, 1, {35535, 65535, 0, 65535}},
        {M::Phoenix, {50000, 1234, 0, 32768}, {20000, 1234, 65535, 32768}, 1, {35178, 22668, 21845, 49152}},
    });
}

TEST(Sse41WordArithmeticModes, TopWithoutWeightAndEmptyBottoms) {
    expectEachPath<uint16_t>(
        blendSse41<uint16_t>,
        weightlessCases<uint16_t>({M::Multiply, M::LinearBurn, M::Add, M::Screen, M::LinearDodge, M::Difference,
                                   M::Exclusion, M::Subtract, M::Divide, M::Average, M::Negation, M::Phoenix},
                                  {51400, 25700, 12850, 32768}, {2570, 64250, 32896, 32896}));
}

// Tops where the closed forms turn: the ends, the middle, near both.
const std::vector<int> kTops = {0, 1, 2, 255, 256, 4097, 12345, 32767, 32768, 40000, 65279, 65533, 65534, 65535};

// Opaque at opacity 1, the exact forms hold for every pair of channel
// values; Multiply and Screen come within one unit of the exact product.
TEST(Sse41WordArithmeticModes, OpaquePairsHaveClosedForms) {
    const auto exactly = [](auto form) { return [form](int b, int t, int got) { return got == form(b, t); }; };
    expectOpaquePairs<uint16_t>(blendSse41<uint16_t>, M::LinearBurn, kTops,
                                exactly([](int b, int t) { return std::max(0, b + t - 65535); }));
    expectOpaquePairs<uint16_t>(blendSse41<uint16_t>, M::Add, kTops,
                                exactly([](int b, int t) { return std::min(65535, b + t); }));
    expectOpaquePairs<uint16_t>(blendSse41<uint16_t>, M::LinearDodge, kTops,
                                exactly([](int b, int t) { return std::min(65535, b + t); }));
    expectOpaquePairs<uint16_t>(blendSse41<uint16_t>, M::Difference, kTops,
                                exactly([](int b, int t) { return std::abs(b - t); }));
    expectOpaquePairs<uint16_t>(blendSse41<uint16_t>, M::Subtract, kTops,
                                exactly([](int b, int t) { return std::max(0, b - t); }));
    const auto nearProduct = [](int b, int t, int got) {
        return std::abs(got - int(std::lround(double(b) * t / 65535.0))) <= 1;
    };
    expectOpaquePairs<uint16_t>(blendSse41<uint16_t>, M::Multiply, kTops, nearProduct);
    expectOpaquePairs<uint16_t>(blendSse41<uint16_t>, M::Screen, kTops, [](int b, int t, int got) {
        return std::abs(got - int(std::lround(b + t - double(b) * t / 65535.0))) <= 1;
    });
}

}  // namespace

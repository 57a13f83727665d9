// 8-bit arithmetic modes of the SSE4.1 build (multiply, linear burn, add,
// screen, linear dodge, difference, exclusion, subtract, divide, average,
// negation, phoenix): worked pixels to the byte, the same on the four-pixel
// body and alone, blend values outside [0, 1] mixed unclamped, and every
// opaque pair of channel values where the result has a closed form.
#include <algorithm>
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

TEST(Sse41ByteArithmeticModes, MultiplyBurnAddScreenDodgeDifference) {
    expectEachPath<uint8_t>(blendSse41<uint8_t>, {
        {M::Multiply, {128, 200, 100, 255}, {128, 100, 200, 255}, 1, {64, 78, 78, 255}},
        {M::Multiply, {0, 255, 60, 255}, {77, 77, 255, 255}, 1, {0, 77, 60, 255}},
        {M::Multiply, {10, 20, 30, 128}, {100, 200, 250, 128}, 1, {38, 78, 103, 192}},
        // Alpha 2.5 goes to the even 2.
        {M::Multiply, {10, 20, 30, 0}, {100, 200, 250, 5}, 0.5f, {100, 200, 250, 2}},
        {M::LinearBurn, {128, 200, 100, 255}, {128, 100, 200, 255}, 1, {1, 45, 45, 255}},
        {M::LinearBurn, {100, 155, 0, 255}, {155, 100, 255, 255}, 1, {0, 0, 0, 255}},
        {M::LinearBurn, {10, 20, 30, 128}, {100, 200, 250, 128}, 1, {37, 73, 101, 192}},
        // Blue 30 + 250 is mixed as 280/255: 187, where linear dodge gives 179.
        {M::Add, {10, 20, 30, 128}, {100, 200, 250, 128}, 1, {73, 147, 187, 192}},
        {M::Add, {128, 200, 100, 255}, {128, 100, 200, 255}, 1, {255, 255, 255, 255}},
        {M::Add, {200, 100, 50, 255}, {100, 200, 250, 128}, 1, {250, 200, 175, 255}},
        // 2.5, 5.5 and 0.5 go to the even neighbour.
        {M::Add, {0, 0, 0, 255}, {5, 11, 1, 255}, 0.5f, {2, 6, 0, 255}},
        {M::Add, {10, 20, 30, 0}, {100, 200, 250, 255}, 0.5f, {100, 200, 250, 128}},
        {M::Screen, {128, 200, 100, 255}, {128, 100, 200, 255}, 1, {192, 222, 222, 255}},
        {M::Screen, {0, 255, 60, 255}, {77, 77, 255, 255}, 1, {77, 255, 255, 255}},
        {M::Screen, {10, 20, 30, 128}, {100, 200, 250, 128}, 1, {72, 142, 177, 192}},
        // Green: 1 - (1 - Cb)(1 - Ct) would give 233.
        {M::Screen, {196, 180, 20, 255}, {82, 255, 117, 255}, 0.7f, {209, 232, 95, 255}},
        {M::LinearDodge, {10, 20, 30, 128}, {100, 200, 250, 128}, 1, {73, 147, 179, 192}},
        {M::LinearDodge, {128, 200, 100, 255}, {128, 100, 200, 255}, 1, {255, 255, 255, 255}},
        {M::LinearDodge, {200, 100, 50, 255}, {100, 200, 250, 128}, 1, {228, 178, 153, 255}},
        {M::Difference, {128, 200, 100, 255}, {128, 100, 200, 255}, 1, {0, 100, 100, 255}},
        {M::Difference, {0, 255, 60, 255}, {77, 77, 255, 255}, 1, {77, 178, 195, 255}},
        {M::Difference, {200, 100, 50, 255}, {100, 200, 250, 128}, 1, {150, 100, 125, 255}},
    });
}

TEST(Sse41ByteArithmeticModes, ExclusionSubtractDivideAverageNegationPhoenix) {
    expectEachPath<uint8_t>(blendSse41<uint8_t>, {
        {M::Subtract, {3, 10, 200, 255}, {1, 20, 100, 255}, 1, {2, 0, 100, 255}},
        // Green: -50/255 mixed unclamped gives 25, not 50.
        {M::Subtract, {200, 100, 50, 255}, {100, 150, 10, 128}, 1, {150, 25, 45, 255}},
        {M::Subtract, {200, 100, 50, 128}, {100, 150, 10, 128}, 1, {133, 66, 33, 192}},
        {M::Subtract, {200, 100, 50, 0}, {10, 20, 30, 255}, 1, {10, 20, 30, 255}},
        {M::Subtract, {200, 100, 50, 255}, {10, 20, 30, 0}, 1, {200, 100, 50, 255}},
        {M::Subtract, {200, 100, 50, 0}, {10, 20, 30, 0}, 1, {200, 100, 50, 0}},
        {M::Subtract, {200, 100, 50, 128}, {10, 20, 30, 255}, 0, {200, 100, 50, 128}},
        {M::Divide, {100, 200, 255, 255}, {0, 0, 0, 255}, 1, {0, 0, 0, 255}},
        {M::Divide, {100, 100, 100, 255}, {0, 0, 0, 128}, 1, {50, 50, 50, 255}},
        {M::Divide, {200, 100, 1, 255}, {100, 200, 255, 255}, 1, {255, 128, 1, 255}},
        // Red: 255/1 saturates; green's top of 0 gives 0 beside it.
        {M::Divide, {255, 255, 0, 255}, {1, 0, 1, 255}, 1, {255, 0, 0, 255}},
        // 1.25 mixed unclamped gives 210, not 178.
        {M::Divide, {100, 100, 100, 255}, {80, 80, 80, 128}, 1, {210, 210, 210, 255}},
        {M::Exclusion, {255, 0, 128, 255}, {255, 255, 128, 255}, 1, {0, 255, 127, 255}},
        {M::Exclusion, {200, 100, 50, 255}, {100, 150, 10, 255}, 1, {143, 132, 56, 255}},
        // 127.5 goes to 128; 2 and 3 land just above 2.5.
        {M::Average, {255, 0, 2, 255}, {0, 255, 3, 255}, 1, {128, 128, 3, 255}},
        {M::Average, {1, 5, 100, 255}, {2, 6, 200, 255}, 1, {2, 6, 150, 255}},
        {M::Negation, {200, 0, 255, 255}, {100, 0, 255, 255}, 1, {210, 0, 0, 255}},
        {M::Negation, {128, 64, 10, 255}, {127, 64, 20, 255}, 1, {255, 128, 30, 255}},
        {M::Phoenix, {200, 77, 0, 255}, {100, 77, 255, 255}, 1, {155, 255, 0, 255}},
        {M::Phoenix, {200, 77, 0, 128}, {100, 77, 255, 128}, 1, {152, 137, 85, 192}},
        {M::Phoenix, {200, 77, 0, 255}, {100, 77, 255, 64}, 0.5f, {194, 99, 0, 255}},
    });
}

const std::vector<M> kAllTwelve = {M::Multiply,  M::LinearBurn, M::Add,    M::Screen,  M::LinearDodge, M::Difference,
                                   M::Exclusion, M::Subtract,   M::Divide, M::Average, M::Negation,    M::Phoenix};

TEST(Sse41ByteArithmeticModes, TopWithoutWeightAndEmptyBottoms) {
    expectEachPath<uint8_t>(blendSse41<uint8_t>,
                            weightlessCases<uint8_t>(kAllTwelve, {200, 100, 50, 128}, {10, 250, 128, 255},
                                                     {NoWeight::TopAlpha, NoWeight::Opacity, NoWeight::BottomAlpha,
                                                      NoWeight::BothAlphas}));
}

// An opacity far outside [0, 1] over an empty bottom sends the alpha, then
// the colours, far beyond the 32-bit range; they still store white or black.
TEST(Sse41ByteArithmeticModes, ResultsBeyondTheIntegerRangeSaturate) {
    expectEachPath<uint8_t>(blendSse41<uint8_t>, {
        {M::Add, {10, 20, 30, 0}, {200, 100, 50, 255}, 1e9f, {200, 100, 50, 255}},
        // k = At' = -1e9: each colour runs away on the side of Cb - Ct.
        {M::Add, {10, 20, 30, 0}, {200, 10, 50, 255}, -1e9f, {0, 255, 0, 0}},
    });
}

// Every value of a channel as the top, over every value as the bottom.
std::vector<int> everyByte() {
    std::vector<int> values(256);
    for (int v = 0; v < 256; ++v) values[size_t(v)] = v;
    return values;
}

// Nearest integer to b * t / 255; no exact half arises.
int product(int b, int t) { return (2 * b * t + 255) / 510; }

TEST(Sse41ByteArithmeticModes, OpaquePairsHaveClosedForms) {
    const std::vector<int> tops = everyByte();
    const auto expectForm = [&](M mode, auto form) {
        expectOpaquePairs<uint8_t>(blendSse41<uint8_t>, mode, tops,
                                   [form](int b, int t, int got) { return got == form(b, t); });
    };
    expectForm(M::Multiply, product);
    expectForm(M::LinearBurn, [](int b, int t) { return std::max(0, b + t - 255); });
    expectForm(M::Add, [](int b, int t) { return std::min(255, b + t); });
    expectForm(M::LinearDodge, [](int b, int t) { return std::min(255, b + t); });
    expectForm(M::Screen, [](int b, int t) { return b + t - product(b, t); });
    expectForm(M::Difference, [](int b, int t) { return std::abs(b - t); });
    expectForm(M::Subtract, [](int b, int t) { return std::max(0, b - t); });
}

}  // namespace

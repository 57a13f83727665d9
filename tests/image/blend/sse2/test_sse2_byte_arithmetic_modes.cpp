// 8-bit separable modes of plain arithmetic in the SSE2 build: a blend value
// of sums, products, minima and maxima composited with the union alpha, the
// same bytes in a group of four and alone. Add and Subtract mix their
// unclamped value and only the conversion back saturates it.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"
#include "tests/image/blend/simd/ModeGrid.h"
#include "tests/image/blend/simd/WeightlessCases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse2;

const std::vector<M> kModes = {M::Multiply,  M::LinearBurn, M::Add,     M::Screen,   M::LinearDodge, M::Difference,
                               M::Exclusion, M::Subtract,   M::Average, M::Negation, M::Phoenix};

// Half over half, an opaque bottom under an opaque grey, and an opaque pair at
// opacity 0.5.
const std::vector<Input<uint8_t>> kInputs = {
    {{10, 20, 30, 128}, {100, 200, 250, 128}, 1},
    {{200, 100, 50, 255}, {100, 100, 100, 255}, 1},
    {{200, 100, 50, 255}, {100, 150, 250, 255}, 0.5f},
};

TEST(Sse2ByteArithmeticModes, WorkedResults) {
    expectEachPath<uint8_t>(blendSse2<uint8_t>, gridCases<uint8_t>(kInputs, {
        {M::Multiply, {{38, 78, 103, 192}, {78, 39, 20, 255}, {139, 79, 50, 255}}},
        {M::LinearBurn, {{37, 73, 101, 192}, {45, 0, 0, 255}, {123, 50, 48, 255}}},
        // Blue 187 where LinearDodge gives 179: the part beyond white still counts.
        {M::Add, {{73, 147, 187, 192}, {255, 200, 150, 255}, {250, 175, 175, 255}}},
        {M::Screen, {{72, 142, 177, 192}, {222, 161, 130, 255}, {211, 146, 150, 255}}},
        {M::LinearDodge, {{73, 147, 179, 192}, {255, 200, 150, 255}, {228, 175, 153, 255}}},
        {M::Difference, {{67, 133, 167, 192}, {100, 0, 50, 255}, {150, 75, 125, 255}}},
        {M::Exclusion, {{71, 136, 167, 192}, {143, 122, 111, 255}, {172, 116, 126, 255}}},
        {M::Subtract, {{6, 13, 19, 192}, {100, 0, 0, 255}, {150, 25, 0, 255}}},
        {M::Average, {{55, 110, 140, 192}, {150, 100, 75, 255}, {175, 113, 100, 255}}},
        {M::Negation, {{73, 147, 170, 192}, {210, 200, 150, 255}, {205, 175, 130, 255}}},
        {M::Phoenix, {{92, 98, 105, 192}, {155, 255, 205, 255}, {178, 153, 52, 255}}},
    }));
}

TEST(Sse2ByteArithmeticModes, RoundingAndSaturation) {
    expectEachPath<uint8_t>(blendSse2<uint8_t>, {
        // The composite lands at 11.499999, not 11.5.
        {M::Average, {3, 3, 3, 255}, {20, 20, 20, 255}, 1, {11, 11, 11, 255}},
        // The composite lands exactly on 247.5, which goes to the even 248.
        {M::Screen, {127, 127, 127, 128}, {245, 245, 245, 255}, 1, {248, 248, 248, 255}},
        // 510 and -255 before saturation: nothing wraps.
        {M::Add, {255, 255, 255, 255}, {255, 255, 255, 255}, 1, {255, 255, 255, 255}},
        {M::Subtract, {0, 0, 0, 255}, {255, 255, 255, 255}, 1, {0, 0, 0, 255}},
    });
}

// A top of no weight keeps the bottom, alpha included; over a transparent
// bottom a top at opacity 1 comes through whole; two transparent pixels keep
// the bottom's colour.
TEST(Sse2ByteArithmeticModes, ZeroWeights) {
    expectEachPath<uint8_t>(blendSse2<uint8_t>,
                            weightlessCases<uint8_t>(kModes, {200, 100, 50, 128}, {30, 160, 90, 200},
                                                     {NoWeight::TopAlpha, NoWeight::Opacity, NoWeight::BottomAlpha,
                                                      NoWeight::BothAlphas}));
}

}  // namespace

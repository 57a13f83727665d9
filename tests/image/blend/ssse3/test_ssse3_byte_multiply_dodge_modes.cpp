// 8-bit Multiply, ColorBurn, LinearBurn, Add, Screen, ColorDodge and
// LinearDodge of the SSSE3 build: the guards at top bytes 0 and 255, Add's
// blend value mixed unclamped, the union alpha over a transparent bottom, and
// the same bytes at every position of a row.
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

const std::vector<M> kSeven{M::Multiply,   M::ColorBurn,  M::LinearBurn, M::Add,
                            M::Screen,     M::ColorDodge, M::LinearDodge};

TEST(Ssse3ByteMultiplyDodgeModes, WorkedPixels) {
    std::vector<Case<uint8_t>> cases =
        weightlessCases<uint8_t>(kSeven, {200, 100, 50, 128}, {100, 200, 250, 255},
                                 {NoWeight::Opacity, NoWeight::TopAlpha, NoWeight::TopAlphaAtHalfOpacity});
    for (M mode : kSeven) cases.push_back({mode, {200, 100, 50, 0}, {100, 200, 250, 0}, 1, {200, 100, 50, 0}});
    cases.insert(cases.end(), {
        {M::Multiply, {255, 128, 0, 255}, {128, 128, 128, 255}, 1, {128, 64, 0, 255}},
        // A top byte of 0 gives 0, a white bottom 255, black under 1 clamps.
        {M::ColorBurn, {100, 255, 0, 255}, {0, 128, 1, 255}, 1, {0, 255, 0, 255}},
        {M::ColorBurn, {0, 128, 255, 255}, {255, 0, 128, 255}, 1, {0, 0, 255, 255}},
        {M::LinearBurn, {100, 200, 255, 255}, {100, 100, 255, 255}, 1, {0, 45, 255, 255}},
        {M::Add, {200, 200, 200, 255}, {100, 100, 100, 255}, 1, {255, 255, 255, 255}},
        {M::Screen, {100, 200, 255, 255}, {100, 100, 0, 255}, 1, {161, 222, 255, 255}},
        // A top byte of 255 gives 255 even over black.
        {M::ColorDodge, {0, 128, 255, 255}, {255, 128, 254, 255}, 1, {255, 255, 255, 255}},
        {M::ColorDodge, {0, 255, 100, 255}, {0, 255, 255, 255}, 1, {0, 255, 255, 255}},
        {M::LinearDodge, {100, 200, 255, 255}, {100, 100, 255, 255}, 1, {200, 255, 255, 255}},
        // Blue's blend value 280/255 is mixed unclamped.
        {M::Add, {10, 20, 30, 128}, {100, 200, 250, 128}, 1, {73, 147, 187, 192}},
        {M::Add, {200, 100, 50, 128}, {100, 200, 250, 255}, 0.5f, {200, 200, 200, 192}},
        {M::Multiply, {200, 100, 50, 0}, {100, 100, 100, 128}, 0.5f, {100, 100, 100, 64}},
    });
    expectEachPath<uint8_t>(blendSsse3<uint8_t>, cases);
}

TEST(Ssse3ByteMultiplyDodgeModes, EveryPositionOfARowGivesTheSamePixel) {
    expectEveryPosition<uint8_t>(blendSsse3<uint8_t>, M::Multiply, {200, 100, 50, 0}, {100, 100, 100, 128}, 0.5f,
                                 {100, 100, 100, 64});
    expectEveryPosition<uint8_t>(blendSsse3<uint8_t>, M::Add, {10, 20, 30, 128}, {100, 200, 250, 128}, 1,
                                 {73, 147, 187, 192});
    expectEveryPosition<uint8_t>(blendSsse3<uint8_t>, M::ColorDodge, {0, 128, 255, 255}, {255, 128, 254, 255}, 1,
                                 {255, 255, 255, 255});
}

}  // namespace

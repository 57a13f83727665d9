// 8-bit premultiplied burn, dodge and difference of the SSSE3 build: colour
// values past either end saturate, two empty pixels give the guard's colour,
// and a pixel alone gets the bytes of a group of four.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"
#include "tests/image/blend/simd/EveryPosition.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSsse3;

TEST(Ssse3BytePremultiplied, WorkedPixels) {
    expectEachPath<uint8_t>(blendSsse3<uint8_t>, {
        // About -0.33 and 1.33 before the store.
        {M::ColorBurnPremultiplied, {0, 0, 0, 128}, {0, 0, 0, 128}, 1, {0, 0, 0, 192}},
        {M::ColorDodgePremultiplied, {255, 255, 255, 128}, {255, 255, 255, 128}, 1, {255, 255, 255, 192}},
        {M::ColorBurnPremultiplied, {10, 20, 30, 0}, {200, 100, 50, 0}, 1, {255, 255, 255, 0}},
        {M::ColorDodgePremultiplied, {10, 20, 30, 0}, {200, 100, 50, 0}, 1, {0, 0, 0, 0}},
        {M::DifferencePremultiplied, {10, 20, 30, 0}, {200, 100, 50, 0}, 1, {0, 0, 0, 0}},
        {M::DifferencePremultiplied, {200, 50, 0, 255}, {50, 200, 255, 255}, 1, {150, 150, 255, 255}},
        {M::ColorBurnPremultiplied, {200, 100, 50, 255}, {100, 150, 200, 255}, 1, {115, 0, 0, 255}},
        {M::ColorDodgePremultiplied, {200, 100, 50, 255}, {100, 150, 200, 255}, 1, {255, 243, 232, 255}},
    });
}

TEST(Ssse3BytePremultiplied, EveryPositionOfARowGivesTheSamePixel) {
    expectEveryPosition<uint8_t>(blendSsse3<uint8_t>, M::ColorBurnPremultiplied, {200, 100, 50, 255},
                                 {100, 150, 200, 255}, 1, {115, 0, 0, 255});
    expectEveryPosition<uint8_t>(blendSsse3<uint8_t>, M::ColorDodgePremultiplied, {255, 255, 255, 128},
                                 {255, 255, 255, 128}, 1, {255, 255, 255, 192});
}

}  // namespace

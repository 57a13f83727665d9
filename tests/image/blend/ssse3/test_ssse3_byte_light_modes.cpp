// 8-bit Overlay, HardLight, LinearLight, VividLight, PinLight, HardMix and
// Difference of the SSSE3 build: the arms split at bytes 127 and 128, the
// guards of top bytes 0 and 255, HardMix's 0.50000006, and the union alpha at
// every position of a row.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"
#include "tests/image/blend/simd/EveryPosition.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSsse3;

TEST(Ssse3ByteLightModes, WorkedPixels) {
    const BPx dBottom{200, 50, 0, 255}, dTop{50, 200, 255, 255};
    expectEachPath<uint8_t>(blendSsse3<uint8_t>, {
        {M::Overlay, {64, 128, 192, 255}, {128, 128, 128, 255}, 1, {64, 128, 192, 255}},
        {M::Overlay, {64, 128, 192, 255}, {200, 30, 100, 255}, 1, {100, 31, 178, 255}},
        {M::HardLight, {64, 128, 192, 255}, {200, 30, 100, 255}, 1, {173, 30, 151, 255}},
        {M::HardLight, {100, 100, 100, 255}, {127, 128, 129, 255}, 1, {100, 101, 102, 255}},
        {M::Overlay, {127, 128, 129, 255}, {100, 100, 100, 255}, 1, {100, 101, 102, 255}},
        {M::LinearLight, {100, 200, 255, 255}, {255, 64, 200, 255}, 1, {255, 73, 255, 255}},
        {M::LinearLight, {100, 100, 100, 255}, {0, 127, 128, 255}, 1, {0, 99, 101, 255}},
        // Top bytes 0 and 255 give 0 and 255 whatever the bottom.
        {M::VividLight, {100, 200, 255, 255}, {0, 255, 128, 255}, 1, {0, 255, 255, 255}},
        {M::VividLight, {100, 200, 30, 255}, {64, 191, 127, 255}, 1, {0, 255, 29, 255}},
        {M::PinLight, {100, 200, 30, 255}, {64, 191, 128, 255}, 1, {100, 200, 30, 255}},
        {M::HardMix, {100, 200, 30, 255}, {64, 191, 128, 255}, 1, {0, 255, 0, 255}},
        // 127 under 128: vivid light 0.50000006, not below 0.5.
        {M::HardMix, {127, 126, 127, 255}, {128, 128, 128, 255}, 1, {255, 0, 255, 255}},
        {M::Difference, dBottom, dTop, 1, {150, 150, 255, 255}},
        {M::Difference, dBottom, dTop, 0.5f, {175, 100, 128, 255}},
        {M::Difference, {200, 50, 0, 128}, {50, 200, 255, 128}, 1, {133, 133, 170, 192}},
        {M::Difference, {200, 50, 0, 0}, dTop, 1, dTop},
        {M::Difference, dBottom, {50, 200, 255, 0}, 1, dBottom},
        {M::Difference, {200, 50, 0, 0}, {50, 200, 255, 0}, 1, {200, 50, 0, 0}},
    });
}

TEST(Ssse3ByteLightModes, UnionAlphaAtEveryPosition) {
    expectEveryPosition<uint8_t>(blendSsse3<uint8_t>, M::Difference, {200, 50, 0, 128}, {50, 200, 255, 128}, 1,
                                 {133, 133, 170, 192});
    expectEveryPosition<uint8_t>(blendSsse3<uint8_t>, M::VividLight, {100, 200, 255, 255}, {0, 255, 128, 255}, 1,
                                 {0, 255, 255, 255});
}

}  // namespace

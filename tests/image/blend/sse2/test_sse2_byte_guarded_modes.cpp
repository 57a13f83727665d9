// 8-bit separable modes of the SSE2 build whose blend value holds a test or
// a division: both candidates computed, the mask choosing, every quotient
// taken in every lane and discarded by its guard. The same bytes in a group
// of four and alone; Divide is bounded only by the conversion back.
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

const std::vector<M> kModes = {M::ColorBurn, M::ColorDodge, M::Overlay, M::HardLight, M::LinearLight, M::VividLight,
                               M::PinLight,  M::HardMix,    M::Divide,  M::Reflect,   M::Glow};

// Half over half, an opaque bottom under an opaque grey, and an opaque pair at
// opacity 0.5.
const std::vector<Input<uint8_t>> kInputs = {
    {{10, 20, 30, 128}, {100, 200, 250, 128}, 1},
    {{200, 100, 50, 255}, {100, 100, 100, 255}, 1},
    {{200, 100, 50, 255}, {100, 150, 250, 255}, 0.5f},
};

TEST(Sse2ByteGuardedModes, WorkedResults) {
    expectEachPath<uint8_t>(blendSse2<uint8_t>, gridCases<uint8_t>(kInputs, {
        {M::ColorBurn, {{37, 73, 102, 192}, {115, 0, 0, 255}, {157, 50, 48, 255}}},
        {M::ColorDodge, {{42, 104, 179, 192}, {255, 165, 82, 255}, {228, 171, 153, 255}}},
        {M::Overlay, {{39, 84, 113, 192}, {188, 78, 39, 255}, {194, 109, 74, 255}}},
        {M::HardLight, {{39, 125, 176, 192}, {157, 78, 39, 255}, {178, 114, 148, 255}}},
        {M::LinearLight, {{37, 128, 179, 192}, {145, 45, 0, 255}, {173, 123, 153, 255}}},
        {M::VividLight, {{37, 89, 179, 192}, {185, 57, 0, 255}, {192, 111, 153, 255}}},
        {M::PinLight, {{40, 122, 175, 192}, {200, 100, 50, 255}, {200, 100, 148, 255}}},
        {M::HardMix, {{37, 73, 179, 192}, {255, 0, 0, 255}, {228, 50, 153, 255}}},
        {M::Divide, {{45, 82, 103, 192}, {255, 255, 128, 255}, {255, 135, 50, 255}}},
        {M::Reflect, {{37, 76, 153, 192}, {255, 65, 16, 255}, {228, 98, 153, 255}}},
        {M::Glow, {{50, 130, 179, 192}, {182, 65, 49, 255}, {191, 123, 153, 255}}},
    }));
}

// Opaque pixels at opacity 1, on the bytes where the guards act (0 and 255)
// and where the tests against 0.5 split (127 and 128).
TEST(Sse2ByteGuardedModes, GuardsAndSplits) {
    expectEachPath<uint8_t>(blendSse2<uint8_t>, {
        // Red: a top of 0 gives 0 even under white.
        {M::ColorBurn, {255, 0, 255, 255}, {0, 0, 255, 255}, 1, {0, 0, 255, 255}},
        // Red: a white top gives white even over black.
        {M::ColorDodge, {0, 255, 0, 255}, {255, 0, 0, 255}, 1, {255, 255, 0, 255}},
        {M::Overlay, {127, 128, 255, 255}, {255, 255, 0, 255}, 1, {254, 255, 255, 255}},
        {M::HardLight, {255, 0, 0, 255}, {127, 128, 255, 255}, 1, {254, 1, 255, 255}},
        {M::LinearLight, {0, 255, 128, 255}, {128, 127, 128, 255}, 1, {1, 254, 129, 255}},
        {M::VividLight, {255, 255, 0, 255}, {0, 128, 255, 255}, 1, {0, 255, 255, 255}},
        {M::PinLight, {0, 255, 128, 255}, {128, 127, 0, 255}, 1, {1, 254, 0, 255}},
        // Red: 170 over 85 makes V exactly 0.5, which is not below 0.5.
        {M::HardMix, {170, 171, 169, 255}, {85, 85, 85, 255}, 1, {255, 255, 0, 255}},
        // Red: 255 over 1 is 254.99998 before saturation; green: a top of 0 gives 0.
        {M::Divide, {255, 0, 255, 255}, {1, 0, 255, 255}, 1, {255, 0, 255, 255}},
        {M::Divide, {200, 100, 50, 255}, {0, 0, 0, 255}, 1, {0, 0, 0, 255}},
        {M::Divide, {200, 100, 50, 255}, {255, 255, 255, 255}, 1, {200, 100, 50, 255}},
        {M::Reflect, {0, 255, 255, 255}, {255, 0, 128, 255}, 1, {255, 255, 255, 255}},
        {M::Glow, {255, 0, 0, 255}, {0, 255, 128, 255}, 1, {255, 255, 64, 255}},
    });
}

TEST(Sse2ByteGuardedModes, DivideMixesItsUnclampedQuotient) {
    // A blend value of 2 in every channel still moves a partly transparent pixel.
    expectEachPath<uint8_t>(blendSse2<uint8_t>, {
        {M::Divide, {100, 100, 100, 50}, {50, 50, 50, 128}, 1, {134, 134, 134, 153}},
    });
}

// A top of no weight keeps the bottom, alpha included; over a transparent
// bottom a top at opacity 1 comes through whole.
TEST(Sse2ByteGuardedModes, ZeroWeights) {
    expectEachPath<uint8_t>(
        blendSse2<uint8_t>, weightlessCases<uint8_t>(kModes, {200, 100, 50, 128}, {30, 160, 90, 200},
                                                     {NoWeight::TopAlpha, NoWeight::Opacity, NoWeight::BottomAlpha}));
}

}  // namespace

// 8-bit overlay, hard light, linear light, pin light and hard mix of the
// SSE4.1 build: worked pixels to the byte, the same on the four-pixel body
// and alone; which arm 127 and 128 take, the one-sided clamps, and hard
// mix's vivid-light value on its threshold.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"
#include "tests/image/blend/simd/WeightlessCases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse41;

const std::vector<M> kFive = {M::Overlay, M::HardLight, M::LinearLight, M::PinLight, M::HardMix};

TEST(Sse41ByteLightModes, TopWithoutWeightAndEmptyBottoms) {
    expectEachPath<uint8_t>(blendSse41<uint8_t>,
                            weightlessCases<uint8_t>(kFive, {200, 100, 50, 128}, {10, 250, 128, 255},
                                                     {NoWeight::TopAlpha, NoWeight::Opacity, NoWeight::BottomAlpha,
                                                      NoWeight::BothAlphas}));
}

// Bottom (200, 100, 50, 128) under (10, 250, 128): half over half, opaque at
// op 0.5 (the same weight), and opaque at op 1.
TEST(Sse41ByteLightModes, PartialAlphaAndOpacity) {
    const BPx bottom{200, 100, 50, 128}, half{10, 250, 128, 128}, opaque{10, 250, 128, 255};
    const struct {
        M mode;
        BPx halfWeight, fullWeight;
    } rows[] = {
        {M::Overlay, {120, 182, 76, 192}, {80, 223, 89, 255}},
        {M::HardLight, {75, 200, 76, 192}, {13, 249, 89, 255}},
        {M::LinearLight, {70, 202, 76, 192}, {5, 253, 89, 255}},
        {M::PinLight, {77, 198, 76, 192}, {15, 247, 89, 255}},
        {M::HardMix, {70, 202, 59, 192}, {5, 253, 64, 255}},
    };
    std::vector<Case<uint8_t>> cases;
    for (const auto& r : rows) {
        cases.push_back({r.mode, bottom, half, 1, r.halfWeight});
        cases.push_back({r.mode, bottom, opaque, 0.5f, r.halfWeight});
        cases.push_back({r.mode, bottom, opaque, 1, r.fullWeight});
    }
    expectEachPath<uint8_t>(blendSse41<uint8_t>, cases);
}

// Opaque over opaque at op 1: 127 (0.49803925) takes the first arm, 128
// (0.50196081) the second.
TEST(Sse41ByteLightModes, ArmsAndClamps) {
    expectEachPath<uint8_t>(blendSse41<uint8_t>, {
        {M::Overlay, {127, 128, 0, 255}, {64, 64, 64, 255}, 1, {64, 65, 0, 255}},
        // A bottom of 255 gives 255 and one of 0 gives 0, whatever the top.
        {M::Overlay, {255, 0, 200, 255}, {0, 255, 0, 255}, 1, {255, 0, 145, 255}},
        {M::HardLight, {64, 64, 64, 255}, {127, 128, 255, 255}, 1, {64, 65, 255, 255}},
        {M::HardLight, {0, 255, 200, 255}, {255, 0, 0, 255}, 1, {255, 0, 0, 255}},
        {M::LinearLight, {100, 100, 200, 255}, {127, 128, 0, 255}, 1, {99, 101, 0, 255}},
        {M::LinearLight, {100, 0, 255, 255}, {255, 0, 255, 255}, 1, {255, 0, 255, 255}},
        {M::PinLight, {200, 0, 255, 255}, {128, 128, 127, 255}, 1, {200, 1, 254, 255}},
        {M::PinLight, {100, 100, 100, 255}, {0, 255, 127, 255}, 1, {0, 255, 100, 255}},
        // V exactly 0.5 gives 255; a top of 255 over 0 takes the dodge guard.
        {M::HardMix, {160, 159, 0, 255}, {95, 95, 255, 255}, 1, {255, 0, 255, 255}},
        // A top of 0 takes the burn guard even under 255; 128 under 127
        // lands just above 0.5, 127 under 127 at 0.49606305.
        {M::HardMix, {255, 128, 127, 255}, {0, 127, 127, 255}, 1, {0, 255, 0, 255}},
    });
}

// Bottom 160 to 170 over top 95 down to 85 gives a vivid-light value of
// exactly 0.5, which hard mix sends up.
TEST(Sse41ByteLightModes, HardMixThresholdOnItsDiagonal) {
    expectEachPath<uint8_t>(blendSse41<uint8_t>, {
        {M::HardMix, {160, 161, 162, 255}, {95, 94, 93, 255}, 1, {255, 255, 255, 255}},
        {M::HardMix, {163, 164, 165, 255}, {92, 91, 90, 255}, 1, {255, 255, 255, 255}},
        {M::HardMix, {166, 167, 168, 255}, {89, 88, 87, 255}, 1, {255, 255, 255, 255}},
        {M::HardMix, {169, 170, 128, 255}, {86, 85, 127, 255}, 1, {255, 255, 255, 255}},
    });
}

}  // namespace

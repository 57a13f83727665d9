// 8-bit colour burn, colour dodge, vivid light, reflect and glow of the
// SSE4.1 build: worked pixels to the byte, the same on the four-pixel body
// and alone; the guards that test 0 and 255 only, the one-sided clamps, and
// the composite's own rounding near halves.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"
#include "tests/image/blend/simd/WeightlessCases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse41;

const std::vector<M> kFive = {M::ColorBurn, M::ColorDodge, M::VividLight, M::Reflect, M::Glow};

TEST(Sse41ByteBurnDodgeModes, TopWithoutWeightAndEmptyBottoms) {
    expectEachPath<uint8_t>(blendSse41<uint8_t>,
                            weightlessCases<uint8_t>(kFive, {200, 100, 50, 128}, {10, 250, 128, 255},
                                                     {NoWeight::TopAlpha, NoWeight::Opacity, NoWeight::BottomAlpha,
                                                      NoWeight::BothAlphas}));
}

// Bottom (200, 100, 50, 128) under (10, 250, 128): half over half, opaque at
// op 1, and opaque at op 0.5, which weighs the top as half over half does.
TEST(Sse41ByteBurnDodgeModes, PartialAlphaAndOpacity) {
    const BPx bottom{200, 100, 50, 128}, half{10, 250, 128, 128}, opaque{10, 250, 128, 255};
    expectEachPath<uint8_t>(blendSse41<uint8_t>, {
        {M::ColorBurn, bottom, half, 1, {70, 149, 59, 192}},
        {M::ColorDodge, bottom, half, 1, {140, 202, 93, 192}},
        {M::VividLight, bottom, half, 1, {70, 202, 76, 192}},
        {M::Reflect, bottom, half, 1, {125, 202, 66, 192}},
        {M::Glow, bottom, half, 1, {70, 202, 86, 192}},
        {M::ColorBurn, bottom, opaque, 1, {5, 173, 64, 255}},
        {M::ColorDodge, bottom, opaque, 1, {109, 253, 114, 255}},
        {M::VividLight, bottom, opaque, 1, {5, 253, 89, 255}},
        {M::Reflect, bottom, opaque, 1, {87, 253, 74, 255}},
        {M::Glow, bottom, opaque, 1, {6, 253, 104, 255}},
        {M::ColorBurn, bottom, opaque, 0.5f, {70, 149, 59, 192}},
        {M::ColorDodge, bottom, opaque, 0.5f, {140, 202, 93, 192}},
        {M::VividLight, bottom, opaque, 0.5f, {70, 202, 76, 192}},
        {M::Reflect, bottom, opaque, 0.5f, {125, 202, 66, 192}},
        // Red 71 here, 70 half over half.
        {M::Glow, bottom, opaque, 0.5f, {71, 202, 86, 192}},
    });
}

// Opaque over opaque at op 1: the blend value, guards and clamps included.
TEST(Sse41ByteBurnDodgeModes, GuardsAndClamps) {
    expectEachPath<uint8_t>(blendSse41<uint8_t>, {
        // A top of 0 gives 0, even over 255; a top of 255 keeps the bottom.
        {M::ColorBurn, {255, 128, 0, 255}, {0, 0, 0, 255}, 1, {0, 0, 0, 255}},
        {M::ColorBurn, {255, 128, 0, 255}, {255, 255, 255, 255}, 1, {255, 128, 0, 255}},
        // The smallest divisor that is not 0.
        {M::ColorBurn, {254, 255, 0, 255}, {1, 1, 1, 255}, 1, {0, 255, 0, 255}},
        {M::ColorBurn, {10, 128, 250, 255}, {255, 128, 1, 255}, 1, {10, 2, 0, 255}},
        {M::ColorBurn, {200, 100, 50, 255}, {128, 200, 250, 255}, 1, {145, 57, 46, 255}},
        // A top of 255 gives 255, even over 0; a top of 0 keeps the bottom.
        {M::ColorDodge, {0, 128, 255, 255}, {255, 255, 255, 255}, 1, {255, 255, 255, 255}},
        {M::ColorDodge, {0, 128, 255, 255}, {0, 0, 0, 255}, 1, {0, 128, 255, 255}},
        // The smallest divisor 1 - Ct that is not 0.
        {M::ColorDodge, {1, 2, 0, 255}, {254, 254, 254, 255}, 1, {255, 255, 0, 255}},
        {M::ColorDodge, {0, 255, 1, 255}, {255, 0, 128, 255}, 1, {255, 255, 2, 255}},
        // 127 takes the burn arm, 128 the dodge arm, 0 the burn guard.
        {M::VividLight, {100, 100, 200, 255}, {127, 128, 0, 255}, 1, {99, 100, 0, 255}},
        {M::VividLight, {255, 0, 100, 255}, {0, 255, 255, 255}, 1, {0, 255, 255, 255}},
        {M::VividLight, {1, 254, 128, 255}, {127, 128, 64, 255}, 1, {0, 255, 2, 255}},
        {M::VividLight, {0, 255, 128, 255}, {1, 254, 192, 255}, 1, {0, 255, 255, 255}},
        // A top of 255 gives 255 over 0; a bottom of 255 under 0 stays 255.
        {M::Reflect, {0, 128, 255, 255}, {255, 128, 0, 255}, 1, {255, 129, 255, 255}},
        {M::Reflect, {1, 254, 128, 255}, {254, 1, 128, 255}, 1, {1, 254, 129, 255}},
        // A bottom of 255 gives 255 under a top of 0.
        {M::Glow, {255, 128, 0, 255}, {0, 128, 255, 255}, 1, {255, 129, 255, 255}},
        // The smallest divisor 1 - Cb that is not 0.
        {M::Glow, {254, 1, 128, 255}, {1, 254, 128, 255}, 1, {1, 254, 129, 255}},
        {M::Glow, {0, 255, 200, 255}, {100, 0, 200, 255}, 1, {39, 255, 255, 255}},
    });
}

// Where B * 255 lies within the composite's roundings of a half, the
// composite decides, not B * 255 rounded half to even.
TEST(Sse41ByteBurnDodgeModes, OpaqueNearHalves) {
    expectEachPath<uint8_t>(blendSse41<uint8_t>, {
        // B * 255: 1.5000001, 2.5000002, 4.5000005.
        {M::ColorDodge, {1, 2, 3, 255}, {85, 51, 85, 255}, 1, {1, 2, 4, 255}},
        // B * 255: 8.5, 8.500001, 16.5.
        {M::VividLight, {5, 8, 11, 255}, {180, 135, 170, 255}, 1, {9, 8, 17, 255}},
    });
}

}  // namespace

// 8-bit hue, saturation, color and luminosity of the SSE4.1 build: worked
// pixels to the byte on each path, the four-pixel body rounding once and a
// pixel alone through the shared per-pixel functions, which round the blend
// colour first and halves up; and the greys whose clip divides 0 by 0.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"
#include "tests/image/blend/simd/WeightlessCases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse41;

const std::vector<M> kFour = {M::Hue, M::Saturation, M::Color, M::Luminosity};

TEST(Sse41ByteColourModes, TopWithoutWeightAndEmptyBottoms) {
    std::vector<Case<uint8_t>> cases =
        weightlessCases<uint8_t>(kFour, {10, 20, 30, 77}, {200, 100, 50, 128},
                                 {NoWeight::Opacity, NoWeight::TopAlpha, NoWeight::BottomAlpha, NoWeight::BothAlphas});
    for (M mode : kFour) cases.push_back({mode, {10, 20, 30, 0}, {200, 100, 50, 255}, 1, {200, 100, 50, 255}});
    expectEachPath<uint8_t>(blendSse41<uint8_t>, cases);
}

// Opaque over opaque at op 1: the blend colour.
TEST(Sse41ByteColourModes, OpaqueBlendColours) {
    expectEachPath<uint8_t>(blendSse41<uint8_t>, {
        // A grey bottom has no saturation to give, whatever the top's hue.
        {M::Hue, {128, 128, 128, 255}, {255, 0, 0, 255}, 1, {128, 128, 128, 255}},
        {M::Hue, {200, 100, 50, 255}, {0, 0, 255, 255}, 1, {108, 108, 255, 255}},
        // A grey top gives a grey at the bottom's luminosity.
        {M::Hue, {200, 100, 50, 255}, {128, 128, 128, 255}, 1, {125, 125, 125, 255}},
        {M::Hue, {0, 0, 0, 255}, {0, 0, 255, 255}, 1, {0, 0, 0, 255}},
        // The body moves to the luma of 0.3 r + 0.59 g + 0.11 b in floats;
        // alone, to (30 r + 59 g + 11 b) / 100, rounded half up.
        {M::Saturation, {255, 0, 0, 255}, {100, 100, 100, 255}, 1, {76, 76, 76, 255}, BPx{77, 77, 77, 255}},
        {M::Saturation, {200, 100, 50, 255}, {0, 0, 255, 255}, 1, {251, 84, 0, 255}},
        // The clip below 0, then above 1.
        {M::Color, {40, 40, 40, 255}, {0, 255, 0, 255}, 1, {0, 68, 0, 255}},
        {M::Color, {200, 200, 200, 255}, {0, 0, 255, 255}, 1, {193, 193, 255, 255}},
        {M::Color, {128, 128, 128, 255}, {255, 0, 0, 255}, 1, {255, 74, 74, 255}},
        {M::Luminosity, {0, 0, 255, 255}, {128, 128, 128, 255}, 1, {112, 112, 255, 255}},
        {M::Luminosity, {0, 0, 255, 255}, {255, 255, 255, 255}, 1, {255, 255, 255, 255}},
        {M::Luminosity, {255, 0, 0, 255}, {0, 0, 0, 255}, 1, {0, 0, 0, 255}},
    });
}

TEST(Sse41ByteColourModes, PartialAlphaAndOpacity) {
    const BPx bottom{60, 120, 180, 200}, top{250, 10, 10, 100};
    expectEachPath<uint8_t>(blendSse41<uint8_t>, {
        {M::Color, {200, 100, 50, 128}, {0, 0, 255, 128}, 1, {103, 70, 187, 192}, BPx{103, 69, 187, 192}},
        {M::Luminosity, {200, 100, 50, 128}, {0, 0, 255, 128}, 0.5f, {131, 64, 81, 160}},
        {M::Hue, bottom, top, 0.8f, {113, 98, 135, 217}, BPx{114, 98, 136, 217}},
        {M::Saturation, bottom, top, 0.8f, {61, 115, 187, 217}, BPx{61, 114, 187, 217}},
        {M::Color, bottom, top, 0.8f, {131, 90, 128, 217}},
        {M::Luminosity, bottom, top, 0.8f, {67, 104, 159, 217}, BPx{67, 103, 159, 217}},
        // An alpha of 140.5 units: half to even in the body, half up alone.
        {M::Color, {10, 20, 30, 26}, {200, 100, 50, 255}, 0.5f, {167, 84, 44, 140}, BPx{167, 84, 44, 141}},
    });
}

// Luminosity of these greys under black shifts them to a grey whose luma
// equals its minimum, and the clip divides 0 by 0. A pixel alone gets the
// blend colour 0 from the shared function; the four-pixel body takes it as 0
// too, so the pixel's result does not depend on where it lies.
TEST(Sse41ByteColourModes, GreysWhoseClipIsNaN) {
    const BPx black{0, 0, 0, 255};
    for (int g : {193, 215, 225}) {
        const uint8_t v = uint8_t(g);
        const BPx grey{v, v, v, 255}, clearer{v, v, v, 128};
        expectEachPath<uint8_t>(blendSse41<uint8_t>, {
            {M::Luminosity, grey, black, 0, grey},
            {M::Luminosity, clearer, black, 0, clearer},
            {M::Luminosity, grey, black, 1, {0, 0, 0, 255}},
        });
        const BPx body = inGroup(blendSse41<uint8_t>, M::Luminosity, grey, black, 0.5f);
        const BPx alone = simdtest::alone(blendSse41<uint8_t>, M::Luminosity, grey, black, 0.5f);
        for (int c = 0; c < 4; ++c)
            EXPECT_LE(std::abs(int(body[c]) - int(alone[c])), 1) << "grey " << g << ", op 0.5, channel " << c;
    }
}

}  // namespace

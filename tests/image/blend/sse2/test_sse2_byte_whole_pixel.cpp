// 8-bit whole-pixel modes of the SSE2 build: Darken, Lighten and SoftLight
// (alone through the shared pixel functions), the premultiplied burn, dodge
// and difference (alone in all four lanes, as in a group), and AddAlpha and
// PremultipliedOver (alone through the build's own operators).
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse2;

const BPx kBottom{10, 20, 30, 128}, kTop{100, 200, 250, 128};

TEST(Sse2ByteWholePixel, WorkedResultsOfAGroup) {
    expectInGroup<uint8_t>(blendSse2<uint8_t>, {
        {M::Darken, kBottom, kTop, 1, {70, 98, 105, 192}},
        {M::Lighten, kBottom, kTop, 1, {70, 140, 177, 192}},
        {M::SoftLight, kBottom, kTop, 1, {42, 80, 103, 192}},
        {M::AddAlpha, kBottom, kTop, 1, {55, 110, 140, 255}},
        // A straight top taken as premultiplied: green and blue past white.
        {M::PremultipliedOver, kBottom, kTop, 1, {136, 255, 255, 192}},
    });
}

TEST(Sse2ByteWholePixel, WorkedResultsOnBothPaths) {
    const BPx clearBottom{10, 20, 30, 0}, clearTop{100, 200, 250, 0};
    const BPx opaqueBottom{10, 20, 30, 255}, white{255, 255, 255, 255}, black{0, 0, 0, 255};
    std::vector<Case<uint8_t>> cases = {
        {M::ColorBurnPremultiplied, kBottom, kTop, 1, {20, 79, 103, 192}},
        {M::ColorDodgePremultiplied, kBottom, kTop, 1, {8, 22, 39, 192}},
        {M::DifferencePremultiplied, kBottom, kTop, 1, {60, 120, 147, 192}},

        {M::ColorBurnPremultiplied, clearBottom, clearTop, 1, {255, 255, 255, 0}},
        {M::ColorDodgePremultiplied, clearBottom, clearTop, 1, {0, 0, 0, 0}},
        {M::DifferencePremultiplied, clearBottom, clearTop, 1, {0, 0, 0, 0}},

        {M::ColorBurnPremultiplied, opaqueBottom, white, 1, opaqueBottom},
        {M::ColorBurnPremultiplied, opaqueBottom, black, 1, {0, 0, 0, 255}},
        {M::ColorDodgePremultiplied, opaqueBottom, white, 1, white},
        {M::ColorDodgePremultiplied, opaqueBottom, black, 1, opaqueBottom},

        // Red 400 saturates.
        {M::PremultipliedOver, {0, 0, 0, 0}, {200, 100, 50, 255}, 0.5f, {255, 200, 100, 128}},
        // A union alpha of 1e-8: every channel far past the 32-bit range
        // once scaled stores white, the alpha rounds to 0.
        {M::PremultipliedOver, {0, 0, 0, 0}, {200, 100, 50, 255}, 1e-8f, {255, 255, 255, 0}},

        {M::Darken, {237, 94, 44, 108}, {194, 141, 92, 204}, 1, {198, 136, 87, 226}, BPx{198, 137, 87, 226}},
    };
    for (M mode : {M::Darken, M::ColorBurnPremultiplied, M::Lighten, M::ColorDodgePremultiplied, M::SoftLight,
                   M::DifferencePremultiplied, M::AddAlpha})
        cases.push_back({mode, kBottom, kTop, 0, kBottom});
    for (M mode : {M::Darken, M::Lighten, M::SoftLight, M::AddAlpha, M::PremultipliedOver})
        cases.push_back({mode, clearBottom, clearTop, 1, clearBottom});
    expectEachPath<uint8_t>(blendSse2<uint8_t>, cases);
}

}  // namespace

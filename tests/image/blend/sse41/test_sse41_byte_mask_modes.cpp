// 8-bit mask modes of the SSE4.1 build: the bottom's colour bytes kept and
// the new alpha exact on the four-pixel body and alone, where the two paths
// normalise, apply the opacity, sum the luma and round halves apart.
#include <cstdint>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse41;

// The colour is always the bottom's; the alpha alone is the body's unless given.
struct MaskCase {
    // Labels the case in any failure message.
    const char* name;
    M mode;
    BPx bottom, top;
    float op;
    // The alpha expected from the four-pixel body; it is also the alone path's alpha unless
    // aloneAlpha is set.
    uint8_t bodyAlpha;
    // Set only where the paths part. For example, top alpha 5 at op 0.5 gives 2.5 units: the body
    // rounds half to even (2) and a pixel alone rounds half up (3).
    std::optional<uint8_t> aloneAlpha = std::nullopt;
};

// Turns each mask case into a full Case. Both expected pixels take the bottom's three colour
// bytes, and only their alphas come from the case. Every row is then run on both paths.
void expectMasks(const std::vector<MaskCase>& cases) {
    std::vector<Case<uint8_t>> rows;
    for (const MaskCase& c : cases) {
        const BPx body{c.bottom[0], c.bottom[1], c.bottom[2], c.bodyAlpha};
        // value_or lets one alpha serve both paths when they agree.
        const BPx alone{c.bottom[0], c.bottom[1], c.bottom[2], c.aloneAlpha.value_or(c.bodyAlpha)};
        rows.push_back({c.name, c.mode, c.bottom, c.top, c.op, body, alone});
    }
    expectEachPath<uint8_t>(blendSse41<uint8_t>, rows);
}

// Opaque bottom; the inverse masks start from its 255.
const BPx kBottom{10, 20, 30, 255};
// Alpha 200, so a result that keeps the bottom's alpha is told apart from one that yields 255.
const BPx kBottom200{10, 20, 30, 200};
// A clear bottom, whose alpha stays 0 whatever the top gives.
const BPx kClearBottom{10, 20, 30, 0};

// Only the alpha varies between tops, so an alpha-mask result can be traced to the top's alpha
// alone.
BPx alphaTop(uint8_t alpha) { return {40, 50, 60, alpha}; }

// The new alpha is the bottom's alpha scaled by the top's alpha and the opacity. For example, 128
// × 128 / 255 = 64.25 stores 64.
TEST(Sse41ByteMaskModes, AlphaMaskWorkedAlphas) {
    expectMasks({
        {"opaque top keeps the bottom's alpha", M::AlphaMask, kBottom200, alphaTop(255), 1, 200},
        {"top alpha 0", M::AlphaMask, kBottom, alphaTop(0), 1, 0},
        {"op 0", M::AlphaMask, kBottom, alphaTop(255), 0, 0},
        {"bottom alpha 0", M::AlphaMask, kClearBottom, alphaTop(255), 1, 0},
        {"top alpha 128", M::AlphaMask, kBottom, alphaTop(128), 1, 128},
        {"top alpha 128 over 128", M::AlphaMask, {10, 20, 30, 128}, alphaTop(128), 1, 64},
        {"opaque top at op 0.5: 127.5", M::AlphaMask, kBottom, alphaTop(255), 0.5f, 128},
        {"top alpha 1 at op 0.5: a half, to even or up", M::AlphaMask, kBottom, alphaTop(1), 0.5f, 0, 1},
        {"top alpha 5 at op 0.5: a half, to even or up", M::AlphaMask, kBottom, alphaTop(5), 0.5f, 2, 3},
    });
}

// The new alpha follows the top's luma weighted 0.3, 0.59 and 0.11. For opaque red, 0.3 × 255 =
// 76.5 lands at 76 in the body and 77 alone. For green, 0.59 × 255 = 150.45 stores 150 on both
// paths.
TEST(Sse41ByteMaskModes, LumaMaskWorkedAlphas) {
    expectMasks({
        {"opaque white keeps the bottom's alpha", M::LumaMask, kBottom200, {255, 255, 255, 255}, 1, 200},
        {"opaque black", M::LumaMask, kBottom, {0, 0, 0, 255}, 1, 0},
        {"opaque red: the luma sums part the paths", M::LumaMask, kBottom, {255, 0, 0, 255}, 1, 76, 77},
        {"opaque green", M::LumaMask, kBottom, {0, 255, 0, 255}, 1, 150},
        {"opaque blue", M::LumaMask, kBottom, {0, 0, 255, 255}, 1, 28},
        {"opaque white at op 0.5", M::LumaMask, kBottom, {255, 255, 255, 255}, 0.5f, 128},
        {"op 0 under white", M::LumaMask, kBottom, {255, 255, 255, 255}, 0, 0},
        {"op 0 under a colour", M::LumaMask, kBottom, {200, 100, 50, 128}, 0, 0},
    });
}

// The effect's own matte is grey: every level must come back as itself.
TEST(Sse41ByteMaskModes, LumaMaskOfAnOpaqueGreyIsTheGrey) {
    // All 256 grey levels. Each must return exactly itself on both paths, so the weights must sum
    // to one with no rounding drift at any level.
    std::vector<MaskCase> cases;
    for (int g = 0; g < 256; ++g) {
        const uint8_t level = uint8_t(g);
        cases.push_back({"opaque grey", M::LumaMask, kBottom, {level, level, level, 255}, 1, level});
    }
    expectMasks(cases);
}

// The alpha is scaled by one minus the top's weight. For example, top alpha 128 leaves 255 − 128 =
// 127.
TEST(Sse41ByteMaskModes, InverseAlphaMaskWorkedAlphas) {
    expectMasks({
        {"opaque top", M::InverseAlphaMask, kBottom, alphaTop(255), 1, 0},
        {"top alpha 0 keeps the bottom's alpha", M::InverseAlphaMask, kBottom200, alphaTop(0), 1, 200},
        {"op 0 keeps the bottom's alpha", M::InverseAlphaMask, kBottom200, alphaTop(255), 0, 200},
        {"top alpha 0 over an opaque bottom", M::InverseAlphaMask, kBottom, alphaTop(0), 1, 255},
        {"bottom alpha 0", M::InverseAlphaMask, kClearBottom, alphaTop(0), 1, 0},
        {"top alpha 128", M::InverseAlphaMask, kBottom, alphaTop(128), 1, 127},
        {"opaque top at op 0.5", M::InverseAlphaMask, kBottom, alphaTop(255), 0.5f, 128},
        {"top alpha 1 at op 0.5: a half, to even or up", M::InverseAlphaMask, kBottom, alphaTop(1), 0.5f, 254, 255},
    });
}

// The complement of the luma mask: grey 128 gives 255 − 128 = 127, and red's 76.5 parts the paths
// into 178 and 179.
TEST(Sse41ByteMaskModes, InverseLumaMaskWorkedAlphas) {
    expectMasks({
        {"opaque white", M::InverseLumaMask, kBottom, {255, 255, 255, 255}, 1, 0},
        {"opaque black", M::InverseLumaMask, kBottom, {0, 0, 0, 255}, 1, 255},
        {"opaque grey 128", M::InverseLumaMask, kBottom, {128, 128, 128, 255}, 1, 127},
        {"opaque red: the luma sums part the paths", M::InverseLumaMask, kBottom, {255, 0, 0, 255}, 1, 178, 179},
        {"opaque green", M::InverseLumaMask, kBottom, {0, 255, 0, 255}, 1, 105},
        {"opaque blue", M::InverseLumaMask, kBottom, {0, 0, 255, 255}, 1, 227},
    });
}

// Nothing clamps the opacity: the alpha value leaves [0, 1] and both paths
// saturate it instead of wrapping.
TEST(Sse41ByteMaskModes, OpacityOutsideTheUnitRangeSaturates) {
    // At op 2 the mask value reaches 2, and at op −1 it goes below 0. The stored bytes are 255 and
    // 0, not wrapped values.
    expectMasks({
        {"alpha mask at op 2", M::AlphaMask, kBottom, alphaTop(255), 2, 255},
        {"inverse alpha mask at op 2", M::InverseAlphaMask, kBottom, alphaTop(255), 2, 0},
        {"luma mask under white at op 2", M::LumaMask, kBottom, {255, 255, 255, 255}, 2, 255},
        {"inverse luma mask under white at op 2", M::InverseLumaMask, kBottom, {255, 255, 255, 255}, 2, 0},
        {"alpha mask at op -1", M::AlphaMask, kBottom, alphaTop(255), -1, 0},
        {"inverse alpha mask at op -1", M::InverseAlphaMask, kBottom, alphaTop(255), -1, 255},
    });
}

}  // namespace

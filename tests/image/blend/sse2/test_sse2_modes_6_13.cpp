// The colour-choosing, adding, lightening and dodging modes of the SSE2
// build at float and 16 bits: the worked pixels on the four-pixel body and
// alone, the luma near tie that parts LighterColor's paths, and opacity 0.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/FloatWordCases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse2;

const float kDodgedWhite = 1.0526316f;  // 0x3F86BCA2: 1.0 / 0.95 rounded

std::vector<FloatOrWordCase> examples() {
    const FPx warm{0.2f, 0.4f, 0.6f, 1}, cool{0.6f, 0.4f, 0.2f, 1};
    const FPx orange{0.9375f, 0.5f, 0.125f, 1}, green{0, 1, 0, 1};
    std::vector<FloatOrWordCase> examples = {
        Floats{"one pixel of a band: alpha 0.75", M::Add, {0.25f, 0.25f, 0.25f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}, 1,
               {0.5f, 0.5f, 0.5f, 0.75f}},
        Floats{"not clamped above 1", M::Add, {0.75f, 0.75f, 0.75f, 1}, {0.75f, 0.75f, 0.75f, 1}, 1,
               {1.5f, 1.5f, 1.5f, 1}},
        Words{"16-bit sums above white saturate", M::Add, {10000, 20000, 30000, 65535}, {40000, 50000, 60000, 65535}, 1,
              {50000, 65535, 65535, 65535}},

        // The composite's own rounding may move the chosen colour by a last
        // bit; the choice is what is at stake.
        Floats{"the top is lighter: the bottom's colour", M::DarkerColor, warm, cool, 1, warm, std::nullopt, 6e-8f},
        Floats{"the top is lighter: the top's colour", M::LighterColor, warm, cool, 1, cool, std::nullopt, 6e-8f},
        // dL is exactly 0 in the group and just below 0 alone.
        Floats{"near tie: the top's colour", M::DarkerColor, orange, green, 1, green},
        Floats{"near tie: the top's in a group, the bottom's alone", M::LighterColor, orange, green, 1, green, orange},

        // Red Ct = 1 takes the guard, green's quotient is exactly 1, blue's
        // top of 0 leaves Cb.
        Floats{"guard, quotient 1 and top 0", M::ColorDodge, {0.25f, 0.5f, 0.3f, 1}, {1, 0.5f, 0, 1}, 1,
               {1, 1, 0.3f, 1}},
        Floats{"a top above 1 is not caught", M::ColorDodge, {0.5f, 0.5f, 0.5f, 1}, {1.5f, 1.5f, 1.5f, 1}, 1,
               {-1, -1, -1, 1}},

        Floats{"both alphas 0 give black", M::ColorDodgePremultiplied, {0.2f, 0.4f, 0.6f, 0}, {0.9f, 0.1f, 0.5f, 0}, 1,
               {0, 0, 0, 0}},
        Floats{"the colour can exceed 1", M::ColorDodgePremultiplied, {1, 1, 1, 0.9f}, {1, 1, 1, 0.5f}, 1,
               {kDodgedWhite, kDodgedWhite, kDodgedWhite, 0.95f}},
        Words{"16-bit red saturates", M::ColorDodgePremultiplied, {65535, 32768, 0, 58982}, {65535, 65535, 0, 32768}, 1,
              {65535, 62088, 0, 62259}},

        Floats{"the sum is clamped to 1", M::LinearDodge, {0.7f, 0.7f, 0.7f, 1}, {0.6f, 0.6f, 0.6f, 1}, 1,
               {1, 1, 1, 1}},

        // Red: the bottom weighted by its alpha (0.4) wins; green: the top.
        Floats{"weighted bottom or top", M::Lighten, {0.8f, 0.2f, 0.8f, 0.5f}, {0.3f, 0.3f, 0.3f, 1}, 1,
               {0.4f, 0.3f, 0.4f, 1}},

        Floats{"opacity 0: Cb x Ab / Ab where Ab > 0", M::ColorDodgePremultiplied, {0.2f, 0.4f, 0.6f, 0.7f},
               {0.9f, 0.1f, 0.5f, 1}, 0, {0.2f, 0.4f, 0.6f, 0.7f}, std::nullopt, 1e-7f},
        Floats{"opacity 0: black where Ab = 0", M::ColorDodgePremultiplied, {0.2f, 0.4f, 0.6f, 0},
               {0.9f, 0.1f, 0.5f, 1}, 0, {0, 0, 0, 0}},
    };
    const std::vector<FloatOrWordCase> kept = keptAtOpacityZero(
        {M::DarkerColor, M::Add, M::Lighten, M::Screen, M::ColorDodge, M::LinearDodge, M::LighterColor},
        {0.2f, 0.4f, 0.6f, 0.7f}, {0.9f, 0.1f, 0.5f, 1}, {10000, 30000, 60000, 40000}, {50000, 20000, 65535, 65535});
    examples.insert(examples.end(), kept.begin(), kept.end());
    return examples;
}

TEST(Sse2Modes6To13, WorkedExamples) { expectEachPath(blendSse2<float>, blendSse2<uint16_t>, examples()); }

}  // namespace

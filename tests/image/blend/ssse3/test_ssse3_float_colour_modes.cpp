// Float colour modes of the SSSE3 build (darker and lighter colour, hue,
// saturation, color, luminosity): worked pixels to the last bit, with the
// pixel alone's own luma sums and shift where it parts from the body.
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSsse3;

// Both are half transparent, so each output alpha below is the union 0.5 + 0.5 - 0.5 x 0.5 = 0.75.
const FPx kHalfBottom{0.2f, 0.4f, 0.6f, 0.5f}, kHalfTop{1.0f, 0.0f, 0.5f, 0.5f};
// kOutOfRange has red above 1 and blue below 0, so its cases reach the clip steps that in-range
// colours leave idle.
const FPx kGrey{0.5f, 0.5f, 0.5f, 1.0f}, kOutOfRange{1.5f, 0.5f, -0.25f, 1.0f};
// Both are opaque, so the output alpha stays 1 and at op 1 the colour is the blend value itself.
const FPx kWarm{0.8f, 0.4f, 0.2f, 1.0f}, kCool{0.1f, 0.6f, 0.3f, 1.0f};

// Where a case carries a second pixel, a pixel alone is expected to give that one instead of the
// group's; they part only in the last digits.
TEST(Ssse3FloatColourModes, WorkedPixels) {
    expectEachPath<float>(blendSsse3<float>, {
        {"darker colour", M::DarkerColor, kHalfBottom, kHalfTop, 1.0f,
         {0.733333349f, 0.133333325f, 0.533333361f, 0.75f}},
        {"lighter colour", M::LighterColor, kHalfBottom, kHalfTop, 1.0f,
         {0.466666698f, 0.266666651f, 0.566666663f, 0.75f}},
        {"lighter colour keeps an out-of-range top", M::LighterColor, kGrey, kOutOfRange, 1.0f,
         {1.5f, 0.5f, -0.25f, 1.0f}},
        {"hue", M::Hue, kHalfBottom, kHalfTop, 1.0f, {0.606666684f, 0.206666648f, 0.50666666f, 0.75f},
         FPx{0.606666744f, 0.206666678f, 0.50666666f, 0.75f}},
        {"hue at op 0.5", M::Hue, {0.25f, 0.5f, 0.75f, 1.0f}, kGrey, 0.5f,
         {0.351249993f, 0.476249993f, 0.601249993f, 1.0f}},
        {"saturation", M::Saturation, kWarm, kCool, 1.0f, {0.749666691f, 0.416333318f, 0.249666661f, 1.0f},
         FPx{0.749666691f, 0.416333318f, 0.249666676f, 1.0f}},
        {"color", M::Color, kWarm, kCool, 1.0f, {0.180999994f, 0.680999994f, 0.381000012f, 1.0f}},
        // Both clip steps act.
        {"color of an out-of-range top", M::Color, kGrey, kOutOfRange, 1.0f,
         {0.758397937f, 0.428176999f, 0.180511236f, 1.0f}},
        {"luminosity", M::Luminosity, kHalfBottom, kHalfTop, 1.0f, {0.464333355f, 0.264333338f, 0.564333379f, 0.75f},
         FPx{0.464333355f, 0.264333308f, 0.56433332f, 0.75f}},
        {"luminosity of an out-of-range top", M::Luminosity, kGrey, kOutOfRange, 1.0f,
         {0.717499971f, 0.717499971f, 0.717499971f, 1.0f}},
    });
}

// With opacity 0 or a top alpha of 0 the top has no weight, so each colour mode must return the
// bottom unchanged, its alpha of 0.6 included.
TEST(Ssse3FloatColourModes, TopWithoutWeightKeepsTheBottom) {
    const FPx bottom{0.8f, 0.4f, 0.2f, 0.6f};
    std::vector<Case<float>> cases;
    for (M mode : {M::DarkerColor, M::LighterColor, M::Hue, M::Saturation, M::Color, M::Luminosity}) {
        // The mode number in the name tells which mode failed.
        const std::string name = "mode " + std::to_string(int(mode));
        cases.push_back({name + ", op 0", mode, bottom, kCool, 0.0f, bottom});
        // The colours are kCool's with alpha 0, so only the top's weight differs from the op-0
        // case.
        cases.push_back({name + ", top alpha 0", mode, bottom, {0.1f, 0.6f, 0.3f, 0.0f}, 1.0f, bottom});
    }
    expectEachPath<float>(blendSsse3<float>, cases);
}

}  // namespace

// Float separable modes with tests and divisions in the SSSE3 build (colour
// burn and dodge, overlay, hard, linear, vivid and pin light, hard mix,
// divide, reflect, glow): the guards at their edges and outside [0, 1], the
// ties at one half, and the infinity Divide can reach; both paths alike.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSsse3;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kAbout = 5e-6f;
constexpr float kLastBits = 1.2e-7f;

FPx grey(float v, float a = 1.0f) { return {v, v, v, a}; }

TEST(Ssse3FloatBurnDodgeModes, TopWithoutWeight) {
    const FPx bottom{0.2f, 0.5f, 0.9f, 0.6f}, top{0.0f, 0.5f, 1.0f, 0.8f};
    std::vector<Case<float>> cases;
    for (M mode : {M::ColorBurn, M::ColorDodge, M::Overlay, M::HardLight, M::LinearLight, M::VividLight, M::PinLight,
                   M::HardMix, M::Divide, M::Reflect, M::Glow}) {
        const std::string name = "mode " + std::to_string(int(mode));
        cases.push_back({name + ", op 0", mode, bottom, top, 0.0f, bottom});
        cases.push_back({name + ", top alpha 0", mode, bottom, {0.0f, 0.5f, 1.0f, 0.0f}, 1.0f, bottom});
    }
    expectEachPath<float>(blendSsse3<float>, cases);
}

// Opaque pairs at op 1, where out is B up to the last bits.
TEST(Ssse3FloatBurnDodgeModes, OpaqueBlendValues) {
    const FPx quarter = grey(0.25f), half = grey(0.5f);
    expectEachPath<float>(blendSsse3<float>, {
        {"colour burn of a top 0 is 0", M::ColorBurn, quarter, grey(0), 1.0f, grey(0)},
        {"colour burn of a top -1", M::ColorBurn, half, grey(-1), 1.0f, grey(1.5f)},
        {"colour dodge of a top 1 is 1", M::ColorDodge, quarter, grey(1), 1.0f, grey(1)},
        {"colour dodge of a top 2", M::ColorDodge, half, grey(2), 1.0f, grey(-0.5f)},
        {"reflect of a top 1 is 1", M::Reflect, quarter, grey(1), 1.0f, grey(1)},
        {"glow of a bottom 1 is 1", M::Glow, grey(1), quarter, 1.0f, grey(1)},
        // One half takes the second formula. Where both give the same
        // number, 1 - (1 - 0.1) composited is 0.100000024 (the first formula
        // 0.099999994), and a colour of 2 tells min(Cb, 1) and max(0, Cb) from
        // the first formulas' 2 and 1.
        {"overlay at a bottom of one half", M::Overlay, half, grey(0.1f), 1.0f, grey(0.100000024f)},
        {"hard light at a top of one half", M::HardLight, grey(0.1f), half, 1.0f, grey(0.100000024f)},
        {"linear light at a top of one half", M::LinearLight, grey(2), half, 1.0f, grey(1)},
        {"vivid light at a top of one half", M::VividLight, grey(2), half, 1.0f, grey(1)},
        {"pin light at a top of one half", M::PinLight, grey(2), half, 1.0f, grey(2)},
        {"hard mix of one half under one half", M::HardMix, half, half, 1.0f, grey(1)},
        {"hard mix of a top 0", M::HardMix, grey(0.9f), grey(0), 1.0f, grey(0)},
        {"hard mix of a top 1", M::HardMix, grey(0.1f), grey(1), 1.0f, grey(1), std::nullopt, kLastBits},
        {"divide by a top 0", M::Divide, quarter, grey(0), 1.0f, grey(0)},
        {"divide by a negative top", M::Divide, quarter, grey(-0.5f), 1.0f, grey(0)},
        {"divide unbounded", M::Divide, grey(0.8f), grey(0.1f), 1.0f, grey(8), std::nullopt, kAbout},
    });
}

// 1 over the smallest denormal overflows: infinity where it is mixed in, and
// infinity times zero where the top or the bottom has no weight.
TEST(Ssse3FloatBurnDodgeModes, DivideByADenormalTop) {
    const float tiny = std::numeric_limits<float>::denorm_min();
    expectEachPath<float>(blendSsse3<float>, {
        {"opaque", M::Divide, grey(1), grey(tiny), 1.0f, grey(kInf)},
        {"transparent top", M::Divide, grey(1), grey(tiny, 0.0f), 1.0f, {kNaN, kNaN, kNaN, 1}},
        {"bottom alpha 0", M::Divide, grey(1, 0.0f), grey(tiny), 1.0f, {kNaN, kNaN, kNaN, 1}},
    });
}

}  // namespace

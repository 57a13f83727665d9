// Float separable modes of plain arithmetic in the SSSE3 build (multiply,
// linear burn, add, screen, linear dodge, difference, exclusion, subtract,
// average, negation, phoenix): worked pixels, the same on both paths.
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSsse3;

const M kModes[] = {M::Multiply,  M::LinearBurn, M::Add,     M::Screen,   M::LinearDodge, M::Difference,
                    M::Exclusion, M::Subtract,   M::Average, M::Negation, M::Phoenix};

// Values the worked pixels give to a few digits only.
constexpr float kAbout = 1e-6f;
// "Up to the last bits".
constexpr float kLastBits = 2.5e-7f;

TEST(Ssse3FloatArithmeticModes, TopWithoutWeightAndEmptyBottoms) {
    const FPx bottom{0.2f, 0.5f, 0.9f, 0.6f}, top{0.7f, 0.3f, 0.1f, 0.8f};
    const FPx clearBottom{0.2f, 0.5f, 0.9f, 0.0f}, clearTop{0.7f, 0.3f, 0.1f, 0.0f};
    std::vector<Case<float>> cases;
    for (M mode : kModes) {
        const std::string name = "mode " + std::to_string(int(mode));
        cases.push_back({name + ", op 0", mode, bottom, top, 0.0f, bottom});
        cases.push_back({name + ", top alpha 0", mode, bottom, clearTop, 1.0f, bottom});
        cases.push_back({name + ", both alphas 0", mode, clearBottom, clearTop, 1.0f, clearBottom});
        // k = 1 and (Ct - Cb) + Cb, whatever B.
        cases.push_back({name + ", transparent bottom", mode, clearBottom, top, 1.0f, top, std::nullopt, kLastBits});
    }
    expectEachPath<float>(blendSsse3<float>, cases);
}

TEST(Ssse3FloatArithmeticModes, OpaqueWorkedPixels) {
    const FPx b7{0.7f, 0.7f, 0.7f, 1}, t6{0.6f, 0.6f, 0.6f, 1};
    expectEachPath<float>(blendSsse3<float>, {
        {"add runs past 1", M::Add, b7, t6, 1.0f, {1.3f, 1.3f, 1.3f, 1}, std::nullopt, kAbout},
        {"subtract", M::Subtract, b7, t6, 1.0f, {0.1f, 0.1f, 0.1f, 1}, std::nullopt, kAbout},
        {"subtract runs below 0", M::Subtract, {0.2f, 0.2f, 0.2f, 1}, {0.5f, 0.5f, 0.5f, 1}, 1.0f,
         {-0.3f, -0.3f, -0.3f, 1}, std::nullopt, kAbout},
        {"multiply of colours out of range", M::Multiply, {2, 2, 2, 1}, {3, 3, 3, 1}, 1.0f, {6, 6, 6, 1}},
        {"linear dodge stops at 1", M::LinearDodge, b7, t6, 1.0f, {1, 1, 1, 1}, std::nullopt, kLastBits},
        {"linear burn stops at 0", M::LinearBurn, {0.2f, 0.2f, 0.2f, 1}, {0.3f, 0.3f, 0.3f, 1}, 1.0f, {0, 0, 0, 1},
         std::nullopt, kLastBits},
        {"phoenix of equal colours", M::Phoenix, b7, b7, 1.0f, {1, 1, 1, 1}, std::nullopt, kLastBits},
        {"difference of equal colours", M::Difference, b7, b7, 1.0f, {0, 0, 0, 1}},
    });
}

}  // namespace

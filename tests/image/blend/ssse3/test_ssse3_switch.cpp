// The SSSE3 build's float and 16-bit mode switches: every mode number out of
// 1..41 blends as Normal with input 0 below, 41 swaps the inputs, 29 is
// luminosity, 31 the luma mask; both entries answer true for every mode.
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSsse3;

// Mode numbers outside 1..41: zero, one past the top, a byte's largest value, minus one and both
// int32 extremes. Each is cast straight to M below, so only the switch's fallback can blend them.
constexpr int32_t kOutsideModes[] = {0, 42, 255, -1, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max()};

// The wanted pixels are plain Normal of half over half. In the float red channel, 1 x 0.5 + 0.2 x
// 0.5 x (1 - 0.5) = 0.55, and 0.55 / Aout 0.75 = 0.7333. Aout is 0.5 + 0.5 x 0.5 = 0.75, which is
// 49152 in words.
TEST(Ssse3Switch, ModesOutsideTheTableBlendAsNormal) {
    const FPx fb{0.2f, 0.4f, 0.6f, 0.5f}, ft{1.0f, 0.0f, 0.5f, 0.5f};
    const FPx fwant{0.733333349f, 0.133333325f, 0.533333361f, 0.75f};
    const WPx wb{1000, 2000, 3000, 32768}, wt{60000, 50000, 40000, 32768}, wwant{40334, 34000, 27667, 49152};
    std::vector<Case<float>> floats;
    std::vector<Case<uint16_t>> words;
    // Float cases carry the mode number as their name so a failure points at it; the word Case
    // takes no name.
    for (int32_t mode : kOutsideModes) {
        floats.push_back({"mode " + std::to_string(mode), M(mode), fb, ft, 1.0f, fwant});
        words.push_back({M(mode), wb, wt, 1.0f, wwant});
    }
    expectEachPath<float>(blendSsse3<float>, floats);
    expectEachPath<uint16_t>(blendSsse3<uint16_t>, words);
}

// Mode 41 blends with input 1 as the bottom. At opacity 0 the output is therefore the second pixel
// given, unchanged.
TEST(Ssse3Switch, NormalSwappedTakesInputOneAsTheBottom) {
    expectEachPath<float>(blendSsse3<float>, {
        {"op 0 gives input 1", M::NormalSwapped, {0.2f, 0.4f, 0.6f, 0.5f}, {1.0f, 0.0f, 0.5f, 0.25f}, 0.0f,
         {1.0f, 0.0f, 0.5f, 0.25f}},
        // Input 0 over a transparent input 1.
        {"op 1 over a transparent input 1", M::NormalSwapped, {0.1f, 0.1f, 0.1f, 1.0f}, {0.7f, 0.7f, 0.7f, 0.0f}, 1.0f,
         {0.100000024f, 0.100000024f, 0.100000024f, 1.0f}},
    });
    // With op 1 and a transparent input 1, input 0 (alpha 30000) comes back whole, colour and
    // alpha.
    expectEachPath<uint16_t>(blendSsse3<uint16_t>, {
        {M::NormalSwapped, {1000, 2000, 3000, 40000}, {60000, 50000, 40000, 65535}, 0.0f, {60000, 50000, 40000, 65535}},
        {M::NormalSwapped, {60000, 50000, 40000, 30000}, {1000, 2000, 3000, 0}, 1.0f, {60000, 50000, 40000, 30000}},
    });
}

// In the float luminosity case the pixel alone parts from the group in the last bits of green and
// blue, hence the second expectation.
TEST(Ssse3Switch, ModeTwentyNineIsLuminosityAndThirtyOneTheLumaMask) {
    expectEachPath<float>(blendSsse3<float>, {
        {"luminosity", M(29), {0.2f, 0.4f, 0.6f, 0.5f}, {1.0f, 0.0f, 0.5f, 0.5f}, 1.0f,
         {0.464333355f, 0.264333338f, 0.564333379f, 0.75f}, FPx{0.464333355f, 0.264333308f, 0.56433332f, 0.75f}},
        {"luma mask", M(31), {0.1f, 0.2f, 0.3f, 0.8f}, {0.5f, 0.5f, 0.5f, 1.0f}, 1.0f, {0.1f, 0.2f, 0.3f, 0.4f}},
    });
    // The word luma mask keeps the bottom's colour and scales its alpha by the top's luma and the
    // opacity. A white top leaves 40000, and op 0 gives 0.
    expectEachPath<uint16_t>(blendSsse3<uint16_t>, {
        // Color of the same pair would give (2949, 29163, 55377).
        {M(29), {52428, 13107, 6554, 65535}, {6554, 32768, 58982, 65535}, 1.0f, {56033, 16712, 10159, 65535}},
        // Normal would give the white top.
        {M(31), {52428, 13107, 6554, 40000}, {65535, 65535, 65535, 65535}, 1.0f, {52428, 13107, 6554, 40000}},
        {M(31), {52428, 13107, 6554, 40000}, {6554, 32768, 58982, 65535}, 0.0f, {52428, 13107, 6554, 0}},
    });
}

// Every mode, including the outside numbers, must make both depths return true for a one-pixel
// band at opacity 0.5. Only the return value is checked here.
TEST(Ssse3Switch, EveryModeAnswersTrue) {
    simdtest::AlignedRow<float> fb(1), ft(1), fout(1);
    simdtest::AlignedRow<uint16_t> wb(1), wt(1), wout(1);
    blendtest::NoProgress progress;
    const ZQ::Image::Rect band{0, 0, 1, 1};
    std::vector<int32_t> modes(std::begin(kOutsideModes), std::end(kOutsideModes));
    for (int32_t mode = 1; mode <= 41; ++mode) modes.push_back(mode);
    for (int32_t mode : modes) {
        // Inputs are set afresh each round, so every mode sees the same pair.
        fb.set(0, {0.5f, 0.5f, 0.5f, 1}), ft.set(0, {0.25f, 0.75f, 1, 0.5f});
        wb.set(0, {32768, 32768, 32768, 65535}), wt.set(0, {16384, 49152, 65535, 32768});
        EXPECT_TRUE(ZQ::Image::blendSsse3<float>(fout.view(1), fb.view(1), ft.view(1), band, progress, mode, 0.5f))
            << "float, mode " << mode;
        EXPECT_TRUE(
            ZQ::Image::blendSsse3<uint16_t>(wout.view(1), wb.view(1), wt.view(1), band, progress, mode, 0.5f))
            << "16-bit, mode " << mode;
    }
}

}  // namespace

// 16-bit separable modes with tests and divisions in the SSSE3 build (colour
// burn and dodge, overlay, hard, linear, vivid and pin light, hard mix):
// worked pixels to the word, the same on both paths, and hard mix on either
// side of a vivid value of exactly one half.
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSsse3;

const M kModes[] = {M::ColorBurn, M::ColorDodge, M::Overlay,  M::HardLight,
                    M::LinearLight, M::VividLight, M::PinLight, M::HardMix};

TEST(Ssse3WordLightModes, WorkedPixels) {
    const WPx bottoms[] = {{16384, 49152, 32768, 65535},
                           {65535, 0, 52428, 65535},
                           {32768, 32767, 32768, 65535},
                           {52428, 13107, 6554, 32768}};
    const WPx tops[] = {{49152, 16384, 32768, 65535},
                        {0, 65535, 39321, 65535},
                        {32767, 32768, 32768, 65535},
                        {39321, 26214, 0, 65535}};
    // Rows A to D of each mode, in the order of kModes.
    const WPx want[8][4] = {
        {{1, 4, 2, 65535}, {0, 0, 43690, 65535}, {0, 0, 2, 65535}, {41506, 13107, 0, 65535}},
        {{65535, 65535, 65535, 65535},
         {65535, 65535, 65535, 65535},
         {65535, 65535, 65535, 65535},
         {52428, 24029, 3277, 65535}},
        {{24576, 40961, 32768, 65535}, {65535, 0, 55049, 65535}, {32768, 32768, 32768, 65535}, {47185, 18350, 0, 65535}},
        {{40961, 24576, 32768, 65535}, {0, 65535, 55049, 65535}, {32768, 32768, 32768, 65535}, {47185, 18350, 0, 65535}},
        {{49153, 16385, 32769, 65535}, {0, 65535, 65535, 65535}, {32767, 32768, 32769, 65535}, {52428, 13107, 0, 65535}},
        {{32770, 32770, 32768, 65535}, {0, 65535, 65535, 65535}, {32768, 32768, 32768, 65535}, {52428, 13107, 0, 65535}},
        {{32769, 32768, 32768, 65535}, {0, 65535, 52428, 65535}, {32768, 32767, 32768, 65535}, {45875, 19660, 0, 65535}},
        {{65535, 65535, 65535, 65535}, {0, 65535, 65535, 65535}, {65535, 65535, 65535, 65535}, {52428, 13107, 0, 65535}},
    };
    std::vector<Case<uint16_t>> cases;
    for (size_t m = 0; m < 8; ++m)
        for (size_t row = 0; row < 4; ++row) cases.push_back({kModes[m], bottoms[row], tops[row], 1.0f, want[m][row]});
    expectEachPath<uint16_t>(blendSsse3<uint16_t>, cases);
}

TEST(Ssse3WordLightModes, HardMixAroundOneHalf) {
    // 32767 under 32768 and 65279 under 256 give V = 0.5 exactly.
    expectEachPath<uint16_t>(blendSsse3<uint16_t>, {
        {M::HardMix, {32767, 32766, 65279, 65535}, {32768, 32768, 256, 65535}, 1.0f, {65535, 0, 65535, 65535}},
        {M::HardMix, {65278, 0, 65535, 65535}, {256, 0, 65535, 65535}, 1.0f, {0, 0, 65535, 65535}},
    });
}

TEST(Ssse3WordLightModes, TransparentTopKeepsTheBottom) {
    std::vector<Case<uint16_t>> cases;
    const WPx bottom{52428, 13107, 6554, 32768};
    for (M mode : kModes) {
        cases.push_back({mode, bottom, {39321, 26214, 0, 0}, 1.0f, bottom});
        cases.push_back({mode, bottom, {0, 65535, 32768, 65535}, 0.0f, bottom});
    }
    expectEachPath<uint16_t>(blendSsse3<uint16_t>, cases);
}

}  // namespace

// 16-bit Darken, Lighten, SoftLight, DarkerColor and LighterColor of the
// SSE4.1 build: the bottom mixed toward the mode's neutral value by its own
// alpha, or a whole colour chosen by luma. A pixel alone goes through the
// shared per-pixel functions, which round a half up and may take the other
// colour when the lumas are within rounding of each other.
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse41;

const std::vector<M> kModes = {M::Darken, M::Lighten, M::SoftLight, M::DarkerColor, M::LighterColor};

// The five modes' results for one bottom, top and opacity, in kModes order.
std::vector<Case<uint16_t>> fiveModes(const WPx& bottom, const WPx& top, float op, const std::vector<WPx>& want) {
    std::vector<Case<uint16_t>> cases;
    for (size_t i = 0; i < kModes.size(); ++i) cases.push_back({kModes[i], bottom, top, op, want[i]});
    return cases;
}

TEST(Sse41WordWholePixel, WithoutWeightTheBottomStays) {
    const WPx bottom{51400, 25700, 12850, 32896};
    std::vector<Case<uint16_t>> cases;
    for (float op : {1.0f, 0.5f}) {
        const auto some = fiveModes(bottom, {2570, 64250, 32896, 0}, op, std::vector<WPx>(5, bottom));
        cases.insert(cases.end(), some.begin(), some.end());
    }
    const auto none = fiveModes(bottom, {2570, 64250, 32896, 65535}, 0, std::vector<WPx>(5, bottom));
    cases.insert(cases.end(), none.begin(), none.end());
    expectEachPath<uint16_t>(blendSse41<uint16_t>, cases);
}

TEST(Sse41WordWholePixel, WorkedExamplesOnBothPaths) {
    const WPx bottom{51400, 25700, 12850, 65535}, top{25700, 38550, 51400, 65535};
    const WPx empty{51400, 25700, 12850, 0}, bright{0, 32896, 65535, 65535};
    const WPx half{51400, 25700, 12850, 32896};
    // Opaque bottom and top at opacity 1, an empty and a half-transparent
    // bottom under an opaque top, opaque pixels at opacity 0.5.
    for (const auto& cases : {
             fiveModes(empty, bright, 1, {bright, bright, {16384, 32821, 46340, 65535}, bright, bright}),
             fiveModes(bottom, top, 1,
                       {{25700, 25700, 12850, 65535},
                        {51400, 38550, 51400, 65535},
                        {49009, 28407, 22073, 65535},
                        {51400, 25700, 12850, 65535},
                        {25700, 38550, 51400, 65535}}),
             fiveModes(half, top, 1,
                       {{25700, 38550, 39089, 65535},
                        {25801, 38550, 51400, 65535},
                        {38874, 31786, 31788, 65535},
                        {38600, 32100, 32049, 65535},
                        {25700, 38550, 51400, 65535}}),
             fiveModes(bottom, top, 0.5f,
                       {{38550, 25700, 12850, 65535},
                        {51400, 32125, 32125, 65535},
                        {50204, 27053, 17461, 65535},
                        {51400, 25700, 12850, 65535},
                        {38550, 32125, 32125, 65535}}),
         })
        expectEachPath<uint16_t>(blendSse41<uint16_t>, cases);
}

TEST(Sse41WordWholePixel, HalvesThresholdsAndTiesOnEachPath) {
    const WPx black{0, 0, 0, 65535};
    const WPx grey{28270, 28270, 28270, 65535}, bluish{25700, 27756, 38036, 65535};
    expectEachPath<uint16_t>(blendSse41<uint16_t>, {
        // 2.5, 3.5 and 4.5: to even in a group, up alone.
        {M::Darken, {5, 7, 9, 65535}, black, 0.5f, {2, 4, 4, 65535}, WPx{3, 4, 5, 65535}},
        {M::DarkerColor, {5, 7, 9, 65535}, black, 0.5f, {2, 4, 4, 65535}, WPx{3, 4, 5, 65535}},
        // 16383 lies below V = 0.25 and takes the polynomial, 16384 the root.
        {M::SoftLight, {16383, 16384, 16383, 65535}, {65535, 65535, 65535, 65535}, 1, {32767, 32768, 32767, 65535}},
        // Equal lumas take the top in both modes.
        {M::DarkerColor, {20940, 20940, 20940, 65535}, {20930, 20938, 20978, 65535}, 1, {20930, 20938, 20978, 65535}},
        {M::LighterColor, {20940, 20940, 20940, 65535}, {20930, 20938, 20978, 65535}, 1,
         {20930, 20938, 20978, 65535}},
        // dL slightly above 0 in a group, exactly 0 alone.
        {M::DarkerColor, grey, bluish, 1, grey, bluish},
        {M::LighterColor, grey, bluish, 1, bluish},
    });
}

}  // namespace

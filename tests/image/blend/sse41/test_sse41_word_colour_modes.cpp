// 16-bit hue, saturation, color and luminosity of the SSE4.1 build: worked
// pixels to the word on each path (the four-pixel body rounds once, a pixel
// alone goes through the shared per-pixel functions, which round the blend
// colour first and halves up), the one unit by which they may differ, and
// the greys whose clip divides 0 by 0 in the body.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"
#include "tests/image/blend/simd/WeightlessCases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse41;

const std::vector<M> kFour = {M::Hue, M::Saturation, M::Color, M::Luminosity};

TEST(Sse41WordColourModes, TopWithoutWeightAndEmptyBottoms) {
    expectEachPath<uint16_t>(blendSse41<uint16_t>,
                             weightlessCases<uint16_t>(kFour, {2570, 5140, 7710, 19789}, {51400, 25700, 12850, 32896}));
}

// Opaque over opaque at opacity 1: the blend colour.
TEST(Sse41WordColourModes, OpaqueBlendColours) {
    expectEachPath<uint16_t>(blendSse41<uint16_t>, {
        // A grey bottom has no saturation to give, whatever the top's hue.
        {M::Hue, {32896, 32896, 32896, 65535}, {65535, 0, 0, 65535}, 1, {32896, 32896, 32896, 65535}},
        {M::Hue, {51400, 25700, 12850, 65535}, {0, 0, 65535, 65535}, 1, {27851, 27851, 65535, 65535}},
        // A grey top gives a grey at the bottom's luminosity: the body's
        // single-precision luma against the shared function's, rounded up.
        {M::Hue, {51400, 25700, 12850, 65535}, {32896, 32896, 32896, 65535}, 1, {31996, 31996, 31996, 65535},
         WPx{31997, 31997, 31997, 65535}},
        {M::Saturation, {65535, 0, 0, 65535}, {25700, 25700, 25700, 65535}, 1, {19660, 19660, 19660, 65535},
         WPx{19661, 19661, 19661, 65535}},
        {M::Saturation, {51400, 25700, 12850, 65535}, {0, 0, 65535, 65535}, 1, {64422, 21474, 0, 65535}},
        // The clip below 0, then above 1.
        {M::Color, {10280, 10280, 10280, 65535}, {0, 65535, 0, 65535}, 1, {0, 17424, 0, 65535}},
        {M::Color, {32896, 32896, 32896, 65535}, {65535, 0, 0, 65535}, 1, {65535, 18908, 18908, 65535}},
        {M::Luminosity, {0, 0, 65535, 65535}, {32896, 32896, 32896, 65535}, 1, {28862, 28862, 65535, 65535}},
        {M::Luminosity, {0, 0, 65535, 65535}, {65535, 65535, 65535, 65535}, 1, {65535, 65535, 65535, 65535}},
    });
}

TEST(Sse41WordColourModes, PartialAlphaAndOpacity) {
    const WPx bottom{51400, 25700, 12850, 32768}, top{0, 0, 65535, 32768};
    expectEachPath<uint16_t>(blendSse41<uint16_t>, {
        {M::Color, bottom, top, 1, {26417, 17851, 47974, 49152}, WPx{26417, 17850, 47974, 49152}},
        {M::Luminosity, bottom, top, 0.5f, {33743, 16388, 20817, 40960}},
        {M::Color, {15420, 30840, 46260, 51400}, {64250, 2570, 2570, 25700}, 0.8f, {33772, 23092, 32833, 55835},
         WPx{33772, 23091, 32833, 55835}},
    });
}

// Channels anywhere, often at 0 or white (where the clips act), never a
// black colour: a black luminosity source is the case below.
WPx randomPixel(std::mt19937& random) {
    for (;;) {
        WPx p;
        for (uint16_t& c : p) {
            const unsigned pick = unsigned(random() % 8);
            c = uint16_t(pick == 0 ? 0 : pick == 1 ? 65535 : random() % 65536);
        }
        if (p[0] || p[1] || p[2]) return p;
    }
}

// Outside the greys below, a pixel alone is at most one unit from the same
// pixel in the four-pixel body, in every channel, alpha included.
TEST(Sse41WordColourModes, PixelAloneWithinOneUnitOfTheBody) {
    std::mt19937 random(2610);
    std::vector<WPx> bottom(4096), top(4096);
    for (size_t i = 0; i < bottom.size(); ++i) bottom[i] = randomPixel(random), top[i] = randomPixel(random);
    for (M mode : kFour)
        for (float op : {1.0f, 0.8f, 0.5f, 0.25f}) {
            const std::vector<WPx> inBody = blendRow(blendSse41<uint16_t>, int32_t(mode), bottom, top, op, false),
                                   byItself = blendRow(blendSse41<uint16_t>, int32_t(mode), bottom, top, op, true);
            int failures = 0;
            for (size_t i = 0; i < bottom.size() && failures < 8; ++i) {
                int gap = 0;
                for (size_t c = 0; c < 4; ++c) gap = std::max(gap, std::abs(int(inBody[i][c]) - int(byItself[i][c])));
                if (gap <= 1) continue;
                ++failures;
                ADD_FAILURE() << "mode " << int(mode) << ", bottom " << text(bottom[i]) << ", top " << text(top[i])
                              << ", op " << op << ": four-pixel body " << text(inBody[i]) << ", alone "
                              << text(byItself[i]);
            }
        }
}

// A grey moved to a luminosity of 0 can land just below 0 with its luma
// equal to its minimum, and the clip divides 0 by 0. A pixel alone gets the
// blend colour 0 from the shared function; the four-pixel body takes it as 0
// too, so no pixel's result depends on where it lies.
TEST(Sse41WordColourModes, GreysWhoseClipIsNaNComposite0OnBothPaths) {
    expectEachPath<uint16_t>(blendSse41<uint16_t>, {
        {M::Luminosity, {221, 221, 221, 65535}, {0, 0, 0, 65535}, 0, {221, 221, 221, 65535}},
        {M::Luminosity, {221, 221, 221, 65535}, {0, 0, 0, 65535}, 1, {0, 0, 0, 65535}},
    });
    // Every grey level: Luminosity under black at opacity 0 keeps the grey,
    // and Color of a grey top over a clear black bottom gives the top, on
    // both paths (1995 levels meet the 0 by 0 in the body).
    std::vector<WPx> grey(65536), black(65536, WPx{0, 0, 0, 65535}), clearBlack(65536, WPx{0, 0, 0, 0});
    for (int g = 0; g < 65536; ++g) grey[size_t(g)] = {uint16_t(g), uint16_t(g), uint16_t(g), 65535};
    struct Sweep {
        M mode;
        const std::vector<WPx>& bottom;
        const std::vector<WPx>& top;
        float op;
    };
    for (const Sweep& s : {Sweep{M::Luminosity, grey, black, 0}, Sweep{M::Color, clearBlack, grey, 1}}) {
        for (bool pixelsAlone : {false, true}) {
            const std::vector<WPx> got =
                blendRow(blendSse41<uint16_t>, int32_t(s.mode), s.bottom, s.top, s.op, pixelsAlone);
            int wrong = 0;
            for (int g = 0; g < 65536 && wrong < 10; ++g)
                if (got[size_t(g)] != grey[size_t(g)]) {
                    ++wrong;
                    ADD_FAILURE() << "mode " << int(s.mode) << ", grey " << g << (pixelsAlone ? " alone" : "")
                                  << " gives " << text(got[size_t(g)]);
                }
        }
    }
}

}  // namespace

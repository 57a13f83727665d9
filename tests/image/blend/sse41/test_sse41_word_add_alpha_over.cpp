// 16-bit AddAlpha and PremultipliedOver of the SSE4.1 build: the alphas
// summed and capped at white, and a top colour taken as premultiplied. A
// pixel alone is this build's operator on raw words, rounding a half up;
// results far above white store white on both paths.
#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse41;

TEST(Sse41WordAddAlphaOver, AddAlphaWorkedExamplesOnBothPaths) {
    expectEachPath<uint16_t>(blendSse41<uint16_t>, {
        {M::AddAlpha, {1000, 2000, 3000, 0}, {51400, 25700, 12850, 0}, 1, {1000, 2000, 3000, 0}},
        // The sum stops at white; the colour moves by At' = 51400 / 65535.
        {M::AddAlpha, {0, 0, 0, 51400}, {65535, 65535, 65535, 51400}, 1, {51400, 51400, 51400, 65535}},
        {M::AddAlpha, {51400, 25700, 12850, 32768}, {1, 2, 3, 65535}, 0, {51400, 25700, 12850, 32768}},
        // The alpha is exactly 16384.5 before rounding.
        {M::AddAlpha, {1000, 2000, 3000, 0}, {51400, 25700, 12850, 32769}, 0.5f, {51400, 25700, 12850, 16384},
         WPx{51400, 25700, 12850, 16385}},
    });
}

TEST(Sse41WordAddAlphaOver, PremultipliedOverWorkedExamplesOnBothPaths) {
    expectEachPath<uint16_t>(blendSse41<uint16_t>, {
        // Red 102800 before saturation.
        {M::PremultipliedOver, {0, 0, 0, 0}, {51400, 25700, 12850, 65535}, 0.5f, {65535, 51400, 25700, 32768}},
        // A top colour above its alpha; blue 32767.5 goes to 32768 on both paths.
        {M::PremultipliedOver, {0, 0, 0, 0}, {51400, 25700, 12850, 25700}, 1, {65535, 65535, 32768, 25700}},
        {M::PremultipliedOver, {0, 0, 65535, 65535}, {25700, 12850, 0, 32768}, 1, {25700, 12850, 32767, 65535}},
        // The top colour is added even at opacity 0.
        {M::PremultipliedOver, {25700, 25700, 25700, 65535}, {12850, 12850, 12850, 65535}, 0,
         {38550, 38550, 38550, 65535}},
        // A bottom alpha of 1 under a transparent top makes the union alpha
        // 1/65535: every channel lies far above white, red and green beyond
        // the 32-bit range once scaled.
        {M::PremultipliedOver, {1000, 2000, 3000, 1}, {65535, 30000, 20, 0}, 1, {65535, 65535, 65535, 1}},
    });
}

}  // namespace

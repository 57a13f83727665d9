// 16-bit AddAlpha and PremultipliedOver of the SSE2 build: the alphas summed
// and capped at white, and a top colour taken as premultiplied and divided
// by the union alpha. A pixel alone is the build's operator on raw words,
// rounding a half up; colours of any size above white store white.
#include <cstdint>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse2;

constexpr uint16_t kWhite = 65535;

TEST(Sse2WordAddAlphaOver, WorkedExamples) {
    const WPx empty{0, 0, 0, 0}, grey{50000, 50000, 50000, kWhite};
    const WPx opaqueBottom{10000, 20000, 30000, kWhite}, opaqueTop{20000, 15000, 10000, kWhite};
    const WPx halfBottom{10000, 20000, 30000, 32768}, halfTop{20000, 15000, 10000, 32768};
    const WPx keptBottom{1000, 2000, 3000, kWhite};
    expectEachPath<uint16_t>(blendSse2<uint16_t>, {
        {M::AddAlpha, opaqueBottom, {40000, 30000, 20000, 32768}, 1, {25000, 25000, 25000, kWhite}},
        {M::AddAlpha, halfBottom, halfTop, 1, {15000, 17500, 20000, kWhite}},
        {M::AddAlpha, empty, grey, 0.5f, {50000, 50000, 50000, 32768}},
        {M::AddAlpha, keptBottom, empty, 1, keptBottom},
        {M::AddAlpha, opaqueBottom, opaqueTop, 0, opaqueBottom},

        {M::PremultipliedOver, halfBottom, halfTop, 1, {30000, 26666, 23333, 49152}},
        // A straight top over nothing: 100000 units saturate.
        {M::PremultipliedOver, empty, grey, 0.5f, {kWhite, kWhite, kWhite, 32768}},
        // A union alpha of 1 unit: red about 4.3e9 units, past the 32-bit
        // range, and green about 2e9 both store white.
        {M::PremultipliedOver, empty, {kWhite, 30000, 0, 1}, 1, {kWhite, kWhite, 0, 1}},
        // A union alpha of 1e-8: every lit channel far past the range.
        {M::PremultipliedOver, empty, {50000, 50000, 0, kWhite}, 1e-8f, {kWhite, kWhite, 0, 0}},
        {M::PremultipliedOver, {10000, 20000, 30000, 40000}, {50000, 40000, 30000, 40000}, 1,
         {61754, 52767, 43781, 55586}, WPx{61754, 52768, 43781, 55586}},
        {M::PremultipliedOver, keptBottom, empty, 1, keptBottom},
        // The top's colour still adds at opacity 0.
        {M::PremultipliedOver, opaqueBottom, opaqueTop, 0, {30000, 35000, 40000, kWhite}},
    });
}

}  // namespace

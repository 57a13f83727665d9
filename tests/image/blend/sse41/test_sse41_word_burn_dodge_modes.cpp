// 16-bit colour burn, colour dodge, vivid light, reflect and glow of the
// SSE4.1 build: worked pixels to the word, the same on the four-pixel body and
// alone; the equality guards at raw 0 and 65535, the smallest divisors beside
// them, and 32767 and 32768 on either side of vivid light's split.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"
#include "tests/image/blend/simd/OpaquePairs.h"
#include "tests/image/blend/simd/WeightlessCases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse41;

const std::vector<M> kFive = {M::ColorBurn, M::ColorDodge, M::VividLight, M::Reflect, M::Glow};

TEST(Sse41WordBurnDodgeModes, TopWithoutWeightAndEmptyBottoms) {
    expectEachPath<uint16_t>(blendSse41<uint16_t>, weightlessCases<uint16_t>(kFive, {51400, 25700, 12850, 32768},
                                                                             {2570, 64250, 32896, 65535}));
}

TEST(Sse41WordBurnDodgeModes, PartialAlphaAndOpacity) {
    const WPx bottom{51400, 25700, 12850, 32768}, halfTop{2570, 64250, 32896, 32768},
        opaqueTop{2570, 64250, 32896, 65535};
    expectEachPath<uint16_t>(blendSse41<uint16_t>, {
        {M::ColorBurn, bottom, halfTop, 1, {17990, 38284, 15249, 49152}},
        {M::ColorDodge, bottom, halfTop, 1, {35823, 51828, 23849, 49152}},
        {M::VividLight, bottom, halfTop, 1, {17990, 51828, 19549, 49152}},
        {M::Reflect, bottom, halfTop, 1, {31976, 51828, 16935, 49152}},
        {M::Glow, bottom, halfTop, 1, {18146, 51828, 22095, 49152}},
        {M::ColorBurn, bottom, opaqueTop, 1, {1285, 44576, 16448, 65535}},
        {M::ColorDodge, bottom, opaqueTop, 1, {28034, 64893, 29349, 65535}},
        {M::VividLight, bottom, opaqueTop, 1, {1285, 64893, 22898, 65535}},
        {M::Reflect, bottom, opaqueTop, 1, {22265, 64893, 18977, 65535}},
        {M::Glow, bottom, opaqueTop, 1, {1519, 64893, 26718, 65535}},
        // At' exactly 0.5 where alpha 32768 gives 0.50000763: a unit apart
        // from the half-over-half pixels in places.
        {M::ColorBurn, bottom, opaqueTop, 0.5f, {17990, 38284, 15248, 49152}},
        {M::ColorDodge, bottom, opaqueTop, 0.5f, {35823, 51828, 23849, 49152}},
        {M::VividLight, bottom, opaqueTop, 0.5f, {17990, 51828, 19549, 49152}},
        {M::Reflect, bottom, opaqueTop, 0.5f, {31977, 51828, 16935, 49152}},
        {M::Glow, bottom, opaqueTop, 0.5f, {18146, 51828, 22095, 49152}},
    });
}

TEST(Sse41WordBurnDodgeModes, OpaqueBlendValues) {
    expectEachPath<uint16_t>(blendSse41<uint16_t>, {
        // A top of 0 burns to 0, even over white; the smallest divisor, 1.
        {M::ColorBurn, {65535, 32768, 0, 65535}, {0, 0, 0, 65535}, 1, {0, 0, 0, 65535}},
        {M::ColorBurn, {65535, 32768, 0, 65535}, {65535, 65535, 65535, 65535}, 1, {65535, 32768, 0, 65535}},
        {M::ColorBurn, {65534, 65535, 0, 65535}, {1, 1, 1, 65535}, 1, {1, 65535, 0, 65535}},
        {M::ColorBurn, {51400, 25700, 12850, 65535}, {32896, 51400, 64250, 65535}, 1, {37375, 14745, 11796, 65535}},
        // A top of 65535 dodges to white, even over 0; 1 - Ct as small as it gets.
        {M::ColorDodge, {0, 32768, 65535, 65535}, {65535, 65535, 65535, 65535}, 1, {65535, 65535, 65535, 65535}},
        {M::ColorDodge, {1, 2, 0, 65535}, {65534, 65534, 65534, 65535}, 1, {65535, 65535, 0, 65535}},
        {M::ColorDodge, {0, 65535, 1, 65535}, {65535, 0, 32768, 65535}, 1, {65535, 65535, 2, 65535}},
        // B x 65535 is 59504.504, 63298.5 and 47864.5: the composite's roundings
        // decide the halves.
        {M::ColorDodge, {51961, 36680, 40834, 65535}, {8308, 27559, 9626, 65535}, 1, {59504, 63299, 47865, 65535}},
        // 32767 burns, 32768 dodges, 0 takes the burn guard.
        {M::VividLight, {25700, 25700, 51400, 65535}, {32767, 32768, 0, 65535}, 1, {25699, 25700, 0, 65535}},
        {M::VividLight, {65535, 0, 25700, 65535}, {0, 65535, 65535, 65535}, 1, {0, 65535, 65535, 65535}},
        {M::VividLight, {1, 65534, 32768, 65535}, {32767, 32768, 16384, 65535}, 1, {0, 65535, 2, 65535}},
        // B x 65535 is 9944.5, 62449.496 and 10768.501.
        {M::VividLight, {9270, 63044, 9743, 65535}, {34990, 26454, 35888, 65535}, 1, {9945, 62450, 10768, 65535}},
        {M::Reflect, {0, 32768, 65535, 65535}, {65535, 32768, 0, 65535}, 1, {65535, 32769, 65535, 65535}},
        {M::Reflect, {1, 65534, 32768, 65535}, {65534, 1, 32768, 65535}, 1, {1, 65534, 32769, 65535}},
        {M::Glow, {65535, 32768, 0, 65535}, {0, 32768, 65535, 65535}, 1, {65535, 32769, 65535, 65535}},
        {M::Glow, {65534, 1, 32768, 65535}, {1, 65534, 32768, 65535}, 1, {1, 65534, 32769, 65535}},
    });
}

// Each guard holds for every value on its other side: a top of 0 burns
// everything to 0, a top of 65535 dodges and reflects everything to white,
// and a white bottom glows white under every top.
TEST(Sse41WordBurnDodgeModes, GuardsHoldForEveryOtherValue) {
    const auto is = [](int want) { return [want](int, int, int got) { return got == want; }; };
    expectOpaquePairs<uint16_t>(blendSse41<uint16_t>, M::ColorBurn, {0}, is(0));
    expectOpaquePairs<uint16_t>(blendSse41<uint16_t>, M::VividLight, {0}, is(0));
    expectOpaquePairs<uint16_t>(blendSse41<uint16_t>, M::ColorDodge, {65535}, is(65535));
    expectOpaquePairs<uint16_t>(blendSse41<uint16_t>, M::VividLight, {65535}, is(65535));
    expectOpaquePairs<uint16_t>(blendSse41<uint16_t>, M::Reflect, {65535}, is(65535));
    // Glow's guard is on the bottom: swap the roles, a white bottom row under
    // every top.
    std::vector<WPx> bottom(65536, WPx{65535, 65535, 65535, 65535}), top(65536);
    for (int t = 0; t < 65536; ++t) top[size_t(t)] = {uint16_t(t), uint16_t(65535 - t), uint16_t(t ^ 0x5A5A), 65535};
    for (bool pixelsAlone : {false, true}) {
        const std::vector<WPx> got = blendRow(blendSse41<uint16_t>, int32_t(M::Glow), bottom, top, 1, pixelsAlone);
        int failures = 0;
        for (size_t i = 0; i < got.size() && failures < 8; ++i) {
            if (got[i] == bottom[i]) continue;
            ++failures;
            ADD_FAILURE() << "glow of white under " << text(top[i]) << " gives " << text(got[i])
                          << (pixelsAlone ? " alone" : " in the four-pixel body");
        }
    }
}

}  // namespace

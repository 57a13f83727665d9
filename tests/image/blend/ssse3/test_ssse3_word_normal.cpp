// 16-bit Normal of the SSSE3 build and its conversion out (bias by -32768,
// round half to even, signed pack): worked pixels on both paths; results
// just above one half, at the top end, beyond the range, negative and NaN,
// made in the alpha; and every value back unchanged.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSsse3;

float opacityBits(uint32_t bits) {
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

TEST(Ssse3WordNormal, WorkedPixels) {
    expectEachPath<uint16_t>(blendSsse3<uint16_t>, {
        {M::Normal, {1000, 2000, 3000, 32768}, {60000, 50000, 40000, 32768}, 1.0f, {40334, 34000, 27667, 49152}},
        {M::Normal, {1, 1, 1, 65535}, {0, 0, 0, 65535}, 0.5f, {0, 0, 0, 65535}},  // 0.5 to even
        {M::Normal, {5, 5, 5, 65535}, {0, 0, 0, 65535}, 0.5f, {2, 2, 2, 65535}},  // 2.5 to even
        {M::Normal, {1000, 2000, 3000, 0}, {60000, 50000, 40000, 30000}, 1.0f, {60000, 50000, 40000, 30000}},
        {M::Normal, {1000, 2000, 3000, 40000}, {60000, 50000, 40000, 65535}, 0.0f, {1000, 2000, 3000, 40000}},
        {M::Normal, {1000, 2000, 3000, 40000}, {60000, 50000, 40000, 0}, 1.0f, {1000, 2000, 3000, 40000}},
    });
}

// An opaque top of the bottom's colour over a transparent bottom: Aout =
// At' = op exactly and the colour stays, so the alpha stores y = op x 65535.
TEST(Ssse3WordNormal, ConversionOutThroughTheAlpha) {
    const WPx bottom{1000, 2000, 3000, 0}, top{1000, 2000, 3000, 65535};
    struct Row {
        const char* y;
        float op;
        uint16_t alpha;
    };
    const Row rows[] = {
        {"0.5", opacityBits(0x37000080), 0},
        // Below 16384 the bias first rounds y to a multiple of 1/512.
        {"0.50001", opacityBits(0x37000128), 0},
        {"0.501", opacityBits(0x37004209), 1},
        {"1.5", opacityBits(0x37C000C0), 2},
        {"2.5", opacityBits(0x382000A0), 2},
        {"65534.5", opacityBits(0x3F7FFF80), 65534},
        {"70000", opacityBits(0x3F88B889), 65535},
        // Far beyond the 32-bit range the result still saturates.
        {"6.5535e10", 1e6f, 65535},
    };
    std::vector<Case<uint16_t>> cases;
    for (const Row& r : rows) cases.push_back({M::Normal, bottom, top, r.op, {1000, 2000, 3000, r.alpha}});
    expectEachPath<uint16_t>(blendSsse3<uint16_t>, cases);
}

TEST(Ssse3WordNormal, NegativeAndNaNResultsStoreZero) {
    expectEachPath<uint16_t>(blendSsse3<uint16_t>, {
        // k = -0.5: colour -0.5 (y = -32767.5), alpha 1.
        {M::Normal, {0, 0, 0, 65535}, {65535, 65535, 65535, 65535}, -0.5f, {0, 0, 0, 65535}},
        // k = 2: colour 2 (y = 131070).
        {M::Normal, {0, 0, 0, 65535}, {65535, 65535, 65535, 65535}, 2.0f, {65535, 65535, 65535, 65535}},
        {M::Normal, {1000, 2000, 3000, 0}, {1000, 2000, 3000, 65535}, std::nanf(""), {0, 0, 0, 0}},
    });
}

TEST(Ssse3WordNormal, EveryValueComesBackUnchanged) {
    std::vector<WPx> bottom(65536), top(65536, WPx{65535, 0, 32768, 65535});
    for (uint32_t v = 0; v < 65536; ++v)
        bottom[v] = {uint16_t(v), uint16_t(65535 - v), uint16_t(v ^ 0x5A5A), uint16_t((v * 7) & 0xFFFF)};
    for (bool alone : {false, true}) {
        const std::vector<WPx> got = blendRow(blendSsse3<uint16_t>, int32_t(M::Normal), bottom, top, 0.0f, alone);
        int faults = 0;
        for (size_t i = 0; i < got.size() && faults < 8; ++i)
            if (got[i] != bottom[i]) {
                ADD_FAILURE() << (alone ? "pixel alone: " : "four-pixel body: ") << text(bottom[i])
                              << " comes back as " << text(got[i]);
                ++faults;
            }
    }
}

}  // namespace


// 8-bit premultiplied burn, dodge and difference of the SSE4.1 build: worked
// pixels on the four-pixel body and alone (which agree to the bit), results
// beyond the range that the packs saturate, and a top of no weight.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse41;

constexpr M kBurn = M::ColorBurnPremultiplied;
constexpr M kDodge = M::ColorDodgePremultiplied;
constexpr M kDifference = M::DifferencePremultiplied;

TEST(Sse41BytePremultiplied, WorkedExamples) {
    const BPx opaque{200, 100, 50, 255}, half{200, 100, 50, 128}, empty{200, 100, 50, 0};
    const BPx top{100, 150, 200, 255}, halfTop{100, 150, 200, 128};
    expectEachPath<uint8_t>(blendSse41<uint8_t>, {
        {"burn, both alphas 0: white", kBurn, {10, 20, 30, 0}, {40, 50, 60, 0}, 1, {255, 255, 255, 0}},
        {"dodge, both alphas 0: black", kDodge, {10, 20, 30, 0}, {40, 50, 60, 0}, 1, {0, 0, 0, 0}},
        {"difference, both alphas 0: black", kDifference, {10, 20, 30, 0}, {40, 50, 60, 0}, 1, {0, 0, 0, 0}},

        {"burn, opaque over opaque", kBurn, opaque, top, 1, {115, 0, 0, 255}},
        {"dodge, opaque over opaque", kDodge, opaque, top, 1, {255, 243, 232, 255}},
        {"difference, opaque over opaque", kDifference, opaque, top, 1, {100, 50, 150, 255}},

        {"burn, opaque black top: t = 1 gives 0", kBurn, opaque, {0, 0, 0, 255}, 1, {0, 0, 0, 255}},
        {"burn, opaque white top keeps the bottom", kBurn, opaque, {255, 255, 255, 255}, 1, opaque},
        {"burn over an empty bottom: white", kBurn, empty, top, 1, {255, 255, 255, 255}},
        {"burn over an empty bottom: a top 0 at t = 1 gives 0", kBurn, empty, {0, 255, 128, 255}, 1,
         {0, 255, 255, 255}},
        {"dodge over an empty bottom: black but a top 255 at t = 1", kDodge, empty, {0, 255, 128, 255}, 1,
         {0, 255, 0, 255}},
        {"difference over an empty bottom: the top", kDifference, empty, halfTop, 1, halfTop},

        // about -0.085 and 1.33 before the pack
        {"burn below 0 saturates", kBurn, {0, 0, 0, 51}, {0, 0, 0, 230}, 1, {0, 0, 0, 235}},
        {"dodge above 1 saturates", kDodge, {255, 255, 255, 128}, {255, 255, 255, 128}, 1, {255, 255, 255, 192}},

        {"burn, opaque top at op 0.5", kBurn, half, top, 0.5f, {202, 125, 101, 192}},
        {"dodge, opaque top at op 0.5", kDodge, half, top, 0.5f, {166, 95, 55, 192}},
        {"difference, opaque top at op 0.5", kDifference, half, top, 0.5f, {67, 33, 100, 192}},
        {"burn, top alpha 128", kBurn, half, halfTop, 1, {202, 125, 102, 192}},
        {"dodge, top alpha 128", kDodge, half, halfTop, 1, {166, 95, 55, 192}},
        {"difference, top alpha 128", kDifference, half, halfTop, 1, {67, 33, 100, 192}},
    });
}

// The reciprocal of the union alpha undoes the bottom's own premultiplication
// closely enough that every 8-bit bottom comes back as it was.
TEST(Sse41BytePremultiplied, TopOfNoWeightLeavesEveryBottom) {
    std::vector<Case<uint8_t>> cases;
    const BPx opaqueTop{1, 2, 3, 255}, clearTop{100, 150, 200, 0};
    for (M mode : {kBurn, kDodge, kDifference})
        for (uint8_t alpha : {uint8_t(1), uint8_t(128), uint8_t(255)})
            for (int c = 0; c < 256; ++c) {
                const BPx bottom{uint8_t(c), uint8_t(255 - c), uint8_t(c / 2), alpha};
                cases.push_back({"op 0", mode, bottom, opaqueTop, 0, bottom});
                cases.push_back({"top alpha 0", mode, bottom, clearTop, 1, bottom});
            }
    expectEachPath<uint8_t>(blendSse41<uint8_t>, cases);
}

// Nothing clamps the opacity. At op 2 over opaque pixels Aout = 1 and t = 2:
// the guard t == 1 no longer holds, q = n / (1 - t) = -n passes the min, and
// burn gives 1 + n, dodge -n, difference |Cb - 2 Ct|, all outside [0, 1].
TEST(Sse41BytePremultiplied, OpacityAboveOneSaturates) {
    const BPx opaque{200, 100, 50, 255};
    expectEachPath<uint8_t>(blendSse41<uint8_t>, {
        {"burn, opaque black top at op 2", kBurn, opaque, {0, 0, 0, 255}, 2, {255, 255, 255, 255}},
        {"dodge, opaque white top at op 2", kDodge, opaque, {255, 255, 255, 255}, 2, {0, 0, 0, 255}},
        {"difference, opaque top at op 2", kDifference, {0, 0, 0, 255}, {200, 200, 200, 255}, 2,
         {255, 255, 255, 255}},
    });
}

}  // namespace

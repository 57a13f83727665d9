// 16-bit Exclusion, Subtract, Divide and Average of the SSSE3 build: blend
// values mixed unclamped and saturated only when stored, Divide's zero top,
// exact halves to even, and the same words alone as in a group of four.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"
#include "tests/image/blend/simd/EveryPosition.h"
#include "tests/image/blend/simd/WeightlessCases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSsse3;

TEST(Ssse3WordExclusionDivide, WorkedPixels) {
    std::vector<Case<uint16_t>> cases = weightlessCases<uint16_t>(
        {M::Exclusion, M::Subtract, M::Divide, M::Average}, {40000, 100, 50, 32768}, {20000, 0, 200, 65535},
        {NoWeight::Opacity, NoWeight::TopAlpha, NoWeight::TopAlphaAtHalfOpacity});
    cases.insert(cases.end(), {
        // Clamping the blend value to 0 first would give (3667, 7333, 11000).
        {M::Subtract, {1000, 2000, 3000, 32768}, {10000, 20000, 30000, 32768}, 1, {667, 1333, 2000, 49152}},
        // 2 saturates at the store, a zero top gives 0, 16383.75 rounds up.
        {M::Divide, {40000, 100, 50, 65535}, {20000, 0, 200, 65535}, 1, {65535, 0, 16384, 65535}},
        // A quotient of 40000 times white.
        {M::Divide, {40000, 40000, 40000, 65535}, {1, 1, 1, 65535}, 1, {65535, 65535, 65535, 65535}},
        {M::Exclusion, {65535, 32768, 0, 65535}, {65535, 16384, 40000, 65535}, 1, {0, 32768, 40000, 65535}},
        // 0.5, 1.5 and 65534.5 go to the even neighbour.
        {M::Average, {0, 1, 65534, 65535}, {1, 2, 65535, 65535}, 1, {0, 2, 65534, 65535}},
    });
    expectEachPath<uint16_t>(blendSsse3<uint16_t>, cases);
}

TEST(Ssse3WordExclusionDivide, UnionAlphaAtEveryPosition) {
    expectEveryPosition<uint16_t>(blendSsse3<uint16_t>, M::Subtract, {1000, 2000, 3000, 32768},
                                  {10000, 20000, 30000, 32768}, 1, {667, 1333, 2000, 49152});
    expectEveryPosition<uint16_t>(blendSsse3<uint16_t>, M::Divide, {40000, 100, 50, 65535}, {20000, 0, 200, 65535}, 1,
                                  {65535, 0, 16384, 65535});
}

}  // namespace

// 8-bit Exclusion, Subtract, Divide and Average of the SSSE3 build: blend
// values mixed unclamped and saturated only when stored, Divide's zero top,
// exact halves to even, and the same bytes alone as in a group of four.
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

TEST(Ssse3ByteExclusionDivide, WorkedPixels) {
    std::vector<Case<uint8_t>> cases = weightlessCases<uint8_t>(
        {M::Exclusion, M::Subtract, M::Divide, M::Average}, {200, 100, 50, 128}, {100, 0, 200, 255},
        {NoWeight::Opacity, NoWeight::TopAlpha, NoWeight::TopAlphaAtHalfOpacity});
    cases.insert(cases.end(), {
        // Clamping the blend value to 0 first would give (37, 73, 93).
        {M::Subtract, {10, 20, 30, 128}, {100, 200, 250, 128}, 1, {6, 13, 19, 192}},
        // 2 saturates at the store, a zero top gives 0, 63.75 rounds up.
        {M::Divide, {200, 100, 50, 255}, {100, 0, 200, 255}, 1, {255, 0, 64, 255}},
        // A quotient clamped to 1 first would give red 185.
        {M::Divide, {200, 100, 50, 128}, {100, 0, 200, 128}, 1, {255, 33, 104, 192}},
        {M::Exclusion, {255, 128, 0, 255}, {255, 64, 200, 255}, 1, {0, 128, 200, 255}},
        // 0.5 and 254.5 go to the even neighbour.
        {M::Average, {0, 254, 11, 255}, {1, 255, 12, 255}, 1, {0, 254, 12, 255}},
    });
    expectEachPath<uint8_t>(blendSsse3<uint8_t>, cases);
}

TEST(Ssse3ByteExclusionDivide, UnionAlphaAtEveryPosition) {
    expectEveryPosition<uint8_t>(blendSsse3<uint8_t>, M::Subtract, {10, 20, 30, 128}, {100, 200, 250, 128}, 1,
                                 {6, 13, 19, 192});
    expectEveryPosition<uint8_t>(blendSsse3<uint8_t>, M::Divide, {200, 100, 50, 128}, {100, 0, 200, 128}, 1,
                                 {255, 33, 104, 192});
}

}  // namespace

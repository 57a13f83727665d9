// The SSSE3 build's 8-bit entry, mode switch and Normal kernel: mode numbers
// outside the table blend as Normal, 41 exchanges the inputs; worked Normal
// pixels on both paths, the conversion back (half to even, saturated, NaN
// to 0), and the same bytes at every position of a row.
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"
#include "tests/image/blend/simd/EveryPosition.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSsse3;

const BPx kBottom{200, 100, 50, 255}, kTop{0, 0, 0, 128}, kWant{100, 50, 25, 255};

TEST(Ssse3ByteEntryNormal, OtherModeNumbersReachNormal) {
    std::vector<Case<uint8_t>> cases{{M::NormalSwapped, kTop, kBottom, 1, kWant}};
    for (int32_t mode : {0, 42, -1, 1000, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()})
        cases.push_back({M(mode), kBottom, kTop, 1, kWant});
    expectEachPath<uint8_t>(blendSsse3<uint8_t>, cases);
}

TEST(Ssse3ByteEntryNormal, TheEntryAnswersTrueForEveryMode) {
    for (int32_t mode = -1; mode <= 42; ++mode) {
        simdtest::AlignedRow<uint8_t> b(5), t(5), out(5);
        blendtest::NoProgress progress;
        EXPECT_TRUE(ZQ::Image::blendSsse3<uint8_t>(out.view(5), b.view(5), t.view(5), ZQ::Image::Rect{0, 0, 5, 1},
                                                   progress, mode, 0.5f))
            << "mode " << mode;
    }
}

TEST(Ssse3ByteEntryNormal, WorkedPixels) {
    expectEachPath<uint8_t>(blendSsse3<uint8_t>, {
        {M::Normal, {10, 20, 30, 77}, {200, 100, 50, 255}, 1, {200, 100, 50, 255}},
        {M::Normal, {10, 20, 30, 77}, {200, 100, 50, 128}, 0, {10, 20, 30, 77}},
        {M::Normal, {10, 20, 30, 0}, {200, 100, 50, 0}, 1, {10, 20, 30, 0}},
        {M::Normal, kBottom, kTop, 1, kWant},
        {M::Normal, {200, 100, 50, 0}, {10, 20, 30, 64}, 1, {10, 20, 30, 64}},
    });
}

// Over a transparent bottom under an opaque top the output alpha is the
// product op x 255.0 itself; each opacity below gives exactly the product
// named beside it.
TEST(Ssse3ByteEntryNormal, ConversionBackRoundsHalfToEvenAndSaturates) {
    const struct {
        uint32_t opBits;
        float product;
        uint8_t alpha;
    } products[] = {
        {0x3B008081, 0.5f, 0},
        {0x3BC0C0C1, 1.5f, 2},
        {0x3C20A0A1, 2.5f, 2},
        {0x3F7F7F80, 254.5f, 254},
    };
    const BPx clearBottom{0, 0, 0, 0}, top{10, 20, 30, 255};
    std::vector<Case<uint8_t>> cases;
    for (const auto& p : products) {
        const float op = fromBits(p.opBits);
        ASSERT_EQ(op * 255.0f, p.product) << "opacity bits " << std::hex << p.opBits;
        cases.push_back({M::Normal, clearBottom, top, op, {10, 20, 30, p.alpha}});
    }
    cases.insert(cases.end(), {
        // Negative: At' = Aout = k = -1, the colour -Ct.
        {M::Normal, clearBottom, top, -1, {0, 0, 0, 0}},
        // Far above 1, up to an infinite product: white.
        {M::Normal, clearBottom, top, 1e30f, {10, 20, 30, 255}},
        {M::Normal, clearBottom, top, 3e38f, {10, 20, 30, 255}},
        {M::Normal, kBottom, kTop, std::numeric_limits<float>::quiet_NaN(), {0, 0, 0, 0}},
    });
    expectEachPath<uint8_t>(blendSsse3<uint8_t>, cases);
}

TEST(Ssse3ByteEntryNormal, EveryPositionOfARowGivesTheSamePixel) {
    expectEveryPosition<uint8_t>(blendSsse3<uint8_t>, M::Normal, kBottom, kTop, 1, kWant);
    expectEveryPosition<uint8_t>(blendSsse3<uint8_t>, M::Normal, {200, 100, 50, 0}, {10, 20, 30, 64}, 1,
                                 {10, 20, 30, 64});
}

}  // namespace

// 16-bit frame of the SSSE3 build on Difference: worked pixels on both paths,
// the conversion back (biased by -32768 before rounding, so a product below
// 16384 rounds to a multiple of 1/512 first), every layout of a row, in place
// over either input, and progress.
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"
#include "tests/image/blend/simd/EveryPosition.h"
#include "tests/image/blend/simd/WeightlessCases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSsse3;

const WPx kBottom{60000, 100, 0, 65535}, kTop{100, 60000, 65535, 65535}, kWant{59900, 59900, 65535, 65535};

TEST(Ssse3WordDifference, WorkedPixels) {
    const WPx bottom{51400, 25700, 12850, 32768}, top{2570, 64250, 32896, 32896};
    std::vector<Case<uint16_t>> cases = weightlessCases<uint16_t>(
        {M::Difference}, bottom, top, {NoWeight::Opacity, NoWeight::TopAlpha, NoWeight::TopAlphaAtHalfOpacity});
    cases.insert(cases.end(), {
        {M::Difference, kBottom, kTop, 1, kWant},
        // A transparent bottom takes the top's colour, alpha At'.
        {M::Difference, {51400, 25700, 12850, 0}, top, 1, top},
        {M::Difference, {51400, 25700, 12850, 0}, {2570, 64250, 32896, 65535}, 1, {2570, 64250, 32896, 65535}},
        // Both alphas 0: k = At' = 0, the bottom's colour with alpha 0.
        {M::Difference, {51400, 25700, 12850, 0}, {2570, 64250, 32896, 0}, 1, {51400, 25700, 12850, 0}},
    });
    expectEachPath<uint16_t>(blendSsse3<uint16_t>, cases);
}

// Over a transparent bottom under an opaque top the output alpha is the
// product op x 65535.0 itself; each opacity below gives exactly the product
// named beside it.
TEST(Ssse3WordDifference, ConversionBackRoundsTheBiasedProduct) {
    const struct {
        uint32_t opBits;
        float product;
        uint16_t alpha;
    } products[] = {
        {0x37000080, 0.5f, 0},
        {0x37C000C0, 1.5f, 2},
        {0x3F7FFF80, 65534.5f, 65534},
        // Below 16384 the biased sum keeps nine fraction bits: these land
        // on 1000.5 and 1001.5 and go to the even neighbour.
        {0x3C7A2102, 1000.5f + 1.0f / 2048, 1000},
        {0x3C7A210A, 1000.5f + 1.0f / 1024, 1000},
        {0x3C7A60EA, 1001.5f - 1.0f / 1024, 1002},
        // From 16384 up the sum is exact.
        {0x3E800181, 16384.5f + 1.0f / 512, 16385},
    };
    const WPx clearBottom{0, 0, 0, 0}, top{1000, 2000, 3000, 65535};
    std::vector<Case<uint16_t>> cases;
    for (const auto& p : products) {
        const float op = fromBits(p.opBits);
        ASSERT_EQ(op * 65535.0f, p.product) << "opacity bits " << std::hex << p.opBits;
        cases.push_back({M::Difference, clearBottom, top, op, {1000, 2000, 3000, p.alpha}});
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    cases.insert(cases.end(), {
        // 0 and 1.0 give 0 and 65535.
        {M::Difference, {0, 65535, 0, 65535}, {0, 0, 65535, 65535}, 1, {0, 65535, 65535, 65535}},
        // Negative: At' = Aout = k = -1, the colour -Ct.
        {M::Difference, clearBottom, top, -1, {0, 0, 0, 0}},
        // Far above 1, up to an infinite product: white.
        {M::Difference, clearBottom, top, 1e30f, {1000, 2000, 3000, 65535}},
        {M::Difference, clearBottom, top, 3e38f, {1000, 2000, 3000, 65535}},
        // Not a number.
        {M::Difference, kBottom, kTop, nan, {0, 0, 0, 0}},
    });
    expectEachPath<uint16_t>(blendSsse3<uint16_t>, cases);
}

TEST(Ssse3WordDifference, EveryPositionOfARowGivesTheSamePixel) {
    expectEveryPosition<uint16_t>(blendSsse3<uint16_t>, M::Difference, kBottom, kTop, 1, kWant);
}

TEST(Ssse3WordDifference, InPlaceOverEitherInput) {
    constexpr int32_t kWidth = 9;
    for (bool overBottom : {true, false}) {
        simdtest::AlignedRow<uint16_t> shared(kWidth), other(kWidth);
        for (size_t i = 0; i < kWidth; ++i) {
            shared.set(i, overBottom ? kBottom : kTop);
            other.set(i, overBottom ? kTop : kBottom);
        }
        blendtest::NoProgress progress;
        const auto view = shared.view(kWidth), otherView = other.view(kWidth);
        EXPECT_TRUE(ZQ::Image::blendSsse3<uint16_t>(view, overBottom ? view : otherView, overBottom ? otherView : view,
                                                    ZQ::Image::Rect{0, 0, kWidth, 1}, progress,
                                                    int32_t(M::Difference), 1));
        for (size_t i = 0; i < kWidth; ++i)
            EXPECT_EQ(text(shared.at(i)), text(kWant)) << (overBottom ? "over the bottom" : "over the top")
                                                       << ", pixel " << i;
    }
}

// Progress follows rows 0, 32, 64, ... of the band, empty rows included.
TEST(Ssse3WordDifference, ProgressAfterEveryThirtySecondRow) {
    const struct {
        int32_t width, height;
        std::vector<std::pair<int64_t, int64_t>> calls;
    } bands[] = {
        {4, 33, {{0, 33}, {32, 33}}},
        {0, 65, {{0, 65}, {32, 65}, {64, 65}}},
        {4, 0, {}},
    };
    for (const auto& b : bands) {
        std::vector<unsigned char> pixels(size_t(4 * 8 * 65) + 16);
        const ZQ::Image::ImageView image{ZQ::Image::Rect{0, 0, 4, 65}, pixels.data(), 4 * 8};
        blendtest::RecordedProgress progress;
        EXPECT_TRUE(ZQ::Image::blendSsse3<uint16_t>(image, image, image, ZQ::Image::Rect{0, 0, b.width, b.height},
                                                    progress, int32_t(M::Difference), 1));
        EXPECT_EQ(progress.calls, b.calls) << "band " << b.width << " x " << b.height;
    }
}

}  // namespace

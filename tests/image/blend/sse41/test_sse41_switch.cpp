// The SSE4.1 entry and its mode switch: which kernel a mode number reaches,
// in which order the inputs go to it, and that the opacity gets there.
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendPortable.h"
#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/BlendTestSupport.h"
#include "tests/image/blend/simd/OnePixel.h"
#include "tests/image/blend/simd/RandomPixels.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse41;

constexpr int32_t kNormal = 0, kNormalSwapped = 41;

// Eleven pixels: four-pixel groups and a tail when aligned, all single
// pixels when the output is shifted by a channel.
constexpr size_t kRow = 11;
const ImageShifts kShifts[] = {{0, 0, 0}, {4, 0, 0}, {0, 8, 0}};

TEST(Sse41Switch, NormalSwappedIsNormalWithTheInputsExchanged) {
    std::mt19937 random(41);
    const std::vector<FPx> p = randomRow<float>(kRow, random), q = randomRow<float>(kRow, random);
    for (float op : {0.0f, 0.4f, 1.0f})
        for (const ImageShifts& s : kShifts) {
            SCOPED_TRACE(testing::Message() << "op " << op << ", output shifted " << s.output << " bytes");
            const std::vector<FPx> swapped = blendRow(blendSse41<float>, kNormalSwapped, p, q, op, s);
            const std::vector<FPx> normal = blendRow(blendSse41<float>, kNormal, q, p, op, s);
            for (size_t i = 0; i < kRow; ++i) EXPECT_TRUE(pixelMatches(swapped[i], normal[i])) << "pixel " << i;
        }
}

TEST(Sse41Switch, ModesOutsideTheTableBlendAsNormal) {
    std::mt19937 random(42);
    const std::vector<FPx> bottom = randomRow<float>(kRow, random), top = randomRow<float>(kRow, random);
    for (int32_t mode : {42, -1, INT32_MIN, INT32_MAX, 1000})
        for (const ImageShifts& s : kShifts) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", output shifted " << s.output << " bytes");
            const std::vector<FPx> got = blendRow(blendSse41<float>, mode, bottom, top, 0.7f, s);
            const std::vector<FPx> normal = blendRow(blendSse41<float>, kNormal, bottom, top, 0.7f, s);
            for (size_t i = 0; i < kRow; ++i) EXPECT_TRUE(pixelMatches(got[i], normal[i])) << "pixel " << i;
        }
}

// A filled output pixel left as it was means the band was not written.
bool untouched(AlignedRow<float>& row, size_t i) {
    const unsigned char* p = row.base() + i * sizeof(FPx);
    for (size_t b = 0; b < sizeof(FPx); ++b)
        if (p[b] != 0xCD) return false;
    return true;
}

TEST(Sse41Switch, TheFloatEntryAnswersTrueForEveryModeAndWritesTheBand) {
    std::mt19937 random(43);
    for (int32_t mode = 0; mode <= 41; ++mode) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        AlignedRow<float> b(kRow), t(kRow), out(kRow);
        for (size_t i = 0; i < kRow; ++i) b.set(i, randomPixel<float>(random)), t.set(i, randomPixel<float>(random));
        blendtest::NoProgress progress;
        EXPECT_TRUE(blendSse41<float>(out.view(kRow), b.view(kRow), t.view(kRow), Rect{0, 0, int32_t(kRow), 1},
                                      progress, mode, 1.0f));
        for (size_t i = 0; i < kRow; ++i) EXPECT_FALSE(untouched(out, i)) << "pixel " << i;
    }
}

// The integer depths take every band too: the entry answers true, so no
// other build runs, and the kernel writes the band and reports progress.
template <class T>
void expectEveryModeTaken(const Px<T>& bottom, const Px<T>& top) {
    for (int32_t mode = -1; mode <= 42; ++mode) {
        SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << sizeof(T) * 8 << "-bit");
        AlignedRow<T> b(8), t(8), out(8);
        for (size_t i = 0; i < 8; ++i) b.set(i, bottom), t.set(i, top);
        blendtest::RecordedProgress progress;
        EXPECT_TRUE(ZQ::Image::blendSse41<T>(out.view(8), b.view(8), t.view(8), Rect{0, 0, 8, 1}, progress, mode,
                                             1.0f));
        for (size_t i = 0; i < 8; ++i) EXPECT_NE(out.at(i)[3], T(0xCDCD)) << "pixel " << i;
        EXPECT_EQ(progress.calls.size(), 1u);
    }
}

TEST(Sse41Switch, TheIntegerEntriesTakeEveryMode) {
    expectEveryModeTaken<uint8_t>({10, 20, 30, 255}, {90, 80, 70, 255});
    expectEveryModeTaken<uint16_t>({1000, 2000, 3000, 65535}, {9000, 8000, 7000, 65535});
}

// Opacity 0 reaches the kernel (the lanes and the scalar opacity alike) and
// the kernel still runs: the four-pixel groups, the tail and rows of single
// pixels all give the bottom, or in the mask modes the bottom's colour.
TEST(Sse41Switch, OpacityZeroReachesTheKernel) {
    std::mt19937 random(44);
    const std::vector<FPx> bottom = randomRow<float>(kRow, random), top = randomRow<float>(kRow, random);
    const struct {
        int32_t mode;
        const char* what;
    } modes[] = {{0, "Normal"},    {1, "Darken (scalar single pixels)"}, {8, "Lighten (scalar single pixels)"},
                 {32, "InverseAlphaMask"}, {33, "InverseLumaMask"},     {30, "AlphaMask: alpha 0"},
                 {kNormalSwapped, "NormalSwapped: input 1"}};
    for (const auto& m : modes)
        for (const ImageShifts& s : kShifts) {
            SCOPED_TRACE(testing::Message() << m.what << ", output shifted " << s.output << " bytes");
            const std::vector<FPx> got = blendRow(blendSse41<float>, m.mode, bottom, top, 0.0f, s);
            for (size_t i = 0; i < kRow; ++i) {
                FPx want = m.mode == kNormalSwapped ? top[i] : bottom[i];
                if (m.mode == 30) want[3] = 0.0f;
                EXPECT_TRUE(pixelMatches(got[i], want)) << "pixel " << i;
            }
        }
}

// Luminosity worked examples, within the rounding the worked figures carry;
// Hue, Saturation, Color or a mask kernel would miss them by far.
TEST(Sse41Switch, ModeTwentyNineIsLuminosity) {
    const struct {
        FPx bottom, top;
        float op;
        FPx want;
    } cases[] = {
        {{0.8f, 0.2f, 0.1f, 1.0f}, {0.1f, 0.5f, 0.9f, 1.0f}, 1.0f, {0.855f, 0.255f, 0.155f, 1.0f}},
        {{0.8f, 0.2f, 0.1f, 0.5f}, {0.1f, 0.5f, 0.9f, 1.0f}, 0.5f, {0.585f, 0.31833f, 0.385f, 0.75f}},
    };
    for (const auto& c : cases)
        for (bool alone : {false, true}) {
            SCOPED_TRACE(testing::Message() << "op " << c.op << (alone ? ", single pixel" : ", four-pixel body"));
            const FPx got = alone ? simdtest::alone(blendSse41<float>, 29, c.bottom, c.top, c.op)
                                  : inGroup(blendSse41<float>, 29, c.bottom, c.top, c.op);
            for (size_t ch = 0; ch < 3; ++ch) EXPECT_NEAR(got[ch], c.want[ch], 1e-5f) << "channel " << ch;
            EXPECT_EQ(bitsOf(got[3]), bitsOf(c.want[3])) << "alpha " << got[3];
        }
}

// Each mode number reaches its own kernel: every mode stays near the portable
// kernel of the same mode on moderate pixels. The builds' documented
// differences are a few units in the last place; a wrong table entry is off
// by far more on some pixel of the row.
TEST(Sse41Switch, EachModeReachesTheKernelOfItsNumber) {
    std::mt19937 random(45);
    std::uniform_real_distribution<float> moderate(0.1f, 0.9f);
    std::vector<FPx> bottom(kRow), top(kRow);
    for (size_t i = 0; i < kRow; ++i) {
        for (size_t c = 0; c < 4; ++c) bottom[i][c] = moderate(random), top[i][c] = moderate(random);
    }
    for (int32_t mode = 0; mode <= 41; ++mode) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        const std::vector<FPx> got = blendRow(blendSse41<float>, mode, bottom, top, 0.8f);
        for (size_t i = 0; i < kRow; ++i) {
            const FPx want = blendtest::blendOne<float>(blendtest::BlendMode(mode), bottom[i], top[i], 0.8f);
            for (size_t c = 0; c < 4; ++c) EXPECT_NEAR(got[i][c], want[c], 1e-4f) << "pixel " << i << " channel " << c;
        }
    }
}

}  // namespace

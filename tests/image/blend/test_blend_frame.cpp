// What every portable blend kernel shares: stored values, the value-mode
// composite, the walk over a band and its progress reports.
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "host/Exception.h"
#include "image/blend/BlendPixel.h"
#include "image/blend/MixModeResult.h"
#include "image/blend/NormalModes.h"
#include "tests/image/blend/BlendTestSupport.h"

namespace {

using namespace ZQ::Image;
using blendtest::blendOne;
using blendtest::Px;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Normalised values scale by the type's white and round half up: 0.5·255 = 127.5 stores as 128 and
// 0.5·65535 = 32767.5 as 32768. Raw values are already stored numbers, so 254.6 rounds to 255 and
// 254.4 to 254. 300 saturates to 255 at 8 bits but stays 300 at 16 bits. NaN stores as 0 and
// infinities saturate in both forms.
TEST(BlendQuantise, NormalisedAndRawResultsRoundHalfUpAndSaturate) {
    const struct {
        float value;
        bool raw;
        int stored8;
        int stored16;
    } cases[] = {
        {0.5f, false, 128, 32768},     {1.002f, false, 255, 65535}, {-0.01f, false, 0, 0},
        {kNaN, false, 0, 0},           {kInf, false, 255, 65535},   {-kInf, false, 0, 0},
        {254.6f, true, 255, 255},      {300.0f, true, 255, 300},    {254.4f, true, 254, 254},
        {-0.4f, true, 0, 0},           {70000.0f, true, 255, 65535}, {kNaN, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << (c.raw ? " raw" : " normalised"));
        EXPECT_EQ(c.raw ? quantiseRaw<uint8_t>(c.value) : quantise<uint8_t>(c.value), c.stored8);
        EXPECT_EQ(c.raw ? quantiseRaw<uint16_t>(c.value) : quantise<uint16_t>(c.value), c.stored16);
    }
}

// Each channel keeps only the low bits of a 32-bit draw that fit in T, so every stored value of
// the type can occur.
template <class T>
Px<T> randomPixel(std::mt19937& random) {
    Px<T> p;
    for (T& c : p) c = T(random());
    return p;
}

// Copies the returned word's bytes into the four channels in memory order, so a comparison checks
// the stored layout rather than any shift order.
template <class T>
Px<T> unpacked(Packed<T> packed) {
    Px<T> p;
    std::memcpy(p.data(), &packed, sizeof packed);
    return p;
}

TEST(BlendMixModeResult, CompositesTheBlendPixelOverTheBottom) {
    const struct {
        Px<uint8_t> bottom, top, blend;
        float op;
        Px<uint8_t> out;
    } cases8[] = {
        // Ab 1/2: X = (255 - 50)·Ab + 50; k = 1, so X is stored.
        {{100, 100, 100, 128}, {50, 50, 50, 255}, {255, 255, 255, 255}, 1.0f, {153, 153, 153, 255}},
        // Ab 1: X = B; k = At' = 128/255; the top's own alpha plays no part.
        {{100, 100, 100, 255}, {0, 0, 0, 0}, {200, 200, 200, 128}, 1.0f, {150, 150, 150, 255}},
        {{100, 100, 100, 255}, {0, 0, 0, 255}, {200, 200, 200, 128}, 1.0f, {150, 150, 150, 255}},
        // Ab 0 and At' 0: the bottom's colour, alpha 0.
        {{10, 20, 30, 0}, {200, 100, 50, 255}, {90, 80, 70, 0}, 1.0f, {10, 20, 30, 0}},
    };
    for (const auto& c : cases8)
        EXPECT_EQ(unpacked<uint8_t>(mixModeResult(c.bottom.data(), c.top.data(), c.blend.data(), c.op)), c.out);

    // At 16 bits k = 32768/65535, just over one half, so 1000 + (30000 − 1000)·k is about 15500.2
    // and stores as 15500.
    const Px<uint16_t> bottom{1000, 1000, 1000, 65535}, top{0, 0, 0, 0}, blend{30000, 30000, 30000, 32768};
    EXPECT_EQ(unpacked<uint16_t>(mixModeResult(bottom.data(), top.data(), blend.data(), 1.0f)),
              (Px<uint16_t>{15500, 15500, 15500, 65535}));
}

// A blend value equal to the top's colour is Normal; op 0 gives back the bottom exactly.
template <class T>
void checkMixAgainstNormalAndBottom() {
    // A fixed seed makes any failing pixel repeat on every run.
    std::mt19937 random(17);
    for (int i = 0; i < 2000; ++i) {
        const Px<T> bottom = randomPixel<T>(random), top = randomPixel<T>(random);
        const float op = std::uniform_real_distribution<float>(0.0f, 1.0f)(random);
        // The packed words are compared directly, so Normal and the mix path must agree bit for
        // bit, not only after unpacking.
        ASSERT_EQ(mixModeResult(bottom.data(), top.data(), top.data(), op), normalPixel(bottom.data(), top.data(), op));
        const Px<T> blend = randomPixel<T>(random);
        // At opacity 0 the bottom must come back exactly, through the mix path and through the
        // Normal and AddAlpha kernels alike.
        ASSERT_EQ(unpacked<T>(mixModeResult(bottom.data(), top.data(), blend.data(), 0.0f)), bottom);
        ASSERT_EQ(blendOne<T>(BlendMode::Normal, bottom, top, 0.0f), bottom);
        ASSERT_EQ(blendOne<T>(BlendMode::AddAlpha, bottom, top, 0.0f), bottom);
    }
}

TEST(BlendMixModeResult, AgreesWithNormalAndKeepsTheBottomAtOpacityZero) {
    checkMixAgainstNormalAndBottom<uint8_t>();
    checkMixAgainstNormalAndBottom<uint16_t>();
}

// --- the walk over a band ---

struct ProgressCase {
    const char* name;
    Rect band;
    // Each recorded (done, total) pair, in call order.
    std::vector<std::pair<int64_t, int64_t>> calls;
};

// The expected reports come before the band's first row and then every 32 rows. The count is
// relative to the band's top, and the total is the band's row count. 65 rows starting at row 10
// give 0, 32 and 64 out of 65. An empty or reversed column range still reports by rows, and a band
// without rows gives no call.
const ProgressCase kProgressCases[] = {
    {"33 rows", {0, 0, 2, 33}, {{0, 33}, {32, 33}}},
    {"32 rows", {0, 0, 2, 32}, {{0, 32}}},
    {"65 rows below row 10", {0, 10, 2, 75}, {{0, 65}, {32, 65}, {64, 65}}},
    {"no columns", {1, 0, 1, 40}, {{0, 40}, {32, 40}}},
    {"columns reversed", {2, 0, 0, 33}, {{0, 33}, {32, 33}}},
    {"no rows", {0, 5, 2, 5}, {}},
};

template <class T>
void checkProgressAndWrites(BlendMode mode) {
    // A 2-by-80 image: 160 pixels with two pixels in each row.
    const Rect bounds{0, 0, 2, 80};
    std::vector<Px<T>> bottom(160, Px<T>{T(1), T(1), T(1), T(1)}), top(160, Px<T>{T(1), T(1), T(1), T(1)});
    const ImageView bottomView{bounds, bottom.data(), int64_t(2 * sizeof(Px<T>))};
    const ImageView topView{bounds, top.data(), int64_t(2 * sizeof(Px<T>))};
    for (const ProgressCase& c : kProgressCases) {
        SCOPED_TRACE(c.name);
        // The 0xCD fill marks untouched pixels; a pixel counts as written once its first byte
        // differs.
        std::vector<unsigned char> out(160 * sizeof(Px<T>), 0xCD);
        blendtest::RecordedProgress progress;
        blendPortable<T>(mode, ImageView{bounds, out.data(), int64_t(2 * sizeof(Px<T>))}, SourceAccessor{bottomView},
                         SourceAccessor{topView}, c.band, BlendOp{1.0f}, progress);
        EXPECT_EQ(progress.calls, c.calls);
        size_t written = 0;
        for (size_t i = 0; i < out.size(); i += sizeof(Px<T>)) written += out[i] != 0xCD;
        // Widths and heights are clamped at zero in 64 bits, so reversed columns expect no writes
        // rather than a wrapped count.
        EXPECT_EQ(written, size_t(std::max<int64_t>(0, int64_t(c.band.x2) - c.band.x1)) *
                               size_t(std::max<int64_t>(0, int64_t(c.band.y2) - c.band.y1)));
    }
}

TEST(BlendFrame, EveryKernelReportsAfterEvery32ndRowAndWritesOnlyItsBand) {
    for (BlendMode mode : blendtest::kModes) {
        SCOPED_TRACE(int(mode));
        checkProgressAndWrites<uint8_t>(mode);
        checkProgressAndWrites<uint16_t>(mode);
        checkProgressAndWrites<float>(mode);
    }
}

struct StopAt32 : ZQ::Image::Progress {
    void setProgress(int64_t done, int64_t) override {
        // Throws on the report whose done count is 32.
        if (done == 32) throw ZQ::Interrupted();
    }
};

TEST(BlendFrame, AStopKeepsTheFinishedRowsAndLeavesTheRest) {
    const Rect bounds{0, 0, 1, 40};
    std::vector<Px<uint8_t>> bottom(40, Px<uint8_t>{9, 9, 9, 255}), top(40, Px<uint8_t>{7, 7, 7, 255});
    std::vector<Px<uint8_t>> out(40, Px<uint8_t>{1, 1, 1, 1});
    StopAt32 progress;
    const SourceAccessor bottomAccessor{ImageView{bounds, bottom.data(), 4}};
    const SourceAccessor topAccessor{ImageView{bounds, top.data(), 4}};
    EXPECT_THROW(blendNormal<uint8_t>(ImageView{bounds, out.data(), 4}, bottomAccessor, topAccessor, bounds,
                                      BlendOp{1.0f}, progress),
                 ZQ::Interrupted);
    // Normal at op 1 over an opaque bottom gives the top's pixel. Rows 0 through 32 are expected
    // to hold it after the throw, and rows 33 to 39 keep the fill.
    for (size_t y = 0; y < 40; ++y)
        EXPECT_EQ(out[y], y <= 32 ? (Px<uint8_t>{7, 7, 7, 255}) : (Px<uint8_t>{1, 1, 1, 1})) << "row " << y;
}

}  // namespace

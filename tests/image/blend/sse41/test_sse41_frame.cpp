// The float kernel frame of the SSE4.1 build, on Normal: the composite to
// the last bit in both forms of a pixel, progress after every 32nd row, and
// a stop from the progress sink.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "host/Exception.h"
#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/BlendTestSupport.h"
#include "tests/image/blend/sse41/FloatPixels.h"
#include "tests/image/blend/sse41/SimdBlendSupport.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse41;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr int32_t kNormal = 0;

const float kBelowOne = fromBits(0x3F7FFFFF);       // 0.99999994
const float kAboveOne = fromBits(0x3F800001);       // 1.0000001
const float kAboveHalf = fromBits(0x3F000001);      // 0.5 × 1.0000001
const float kTwoThirds = fromBits(0x3F2AAAAB);      // 2/3 rounded to single precision
const float kPointThree = fromBits(0x3E99999A);     // 0.3

struct Example {
    const char* name;
    FPx bottom, top;
    float op;
    FPx want;
};

const Example kExamples[] = {
    {"opaque top over an opaque black bottom", {0, 0, 0, 1}, {0.3f, 0.7f, 0.9f, 1}, 1, {0.3f, 0.7f, 0.9f, 1}},
    {"opaque top over a transparent bottom", {0, 0, 0, 0}, {0.3f, 0.7f, 0.9f, 1}, 1, {0.3f, 0.7f, 0.9f, 1}},
    // The union alpha is rounded, not forced to 1, and k lands above 1.
    {"bottom alpha 0.3 under an opaque top", {0, 0, 0, kPointThree}, {1, 0.5f, 0, 1}, 1,
     {kAboveOne, kAboveHalf, 0, kBelowOne}},
    {"opacity 0", {0.2f, 0.4f, 0.6f, 0.7f}, {0.9f, 0.1f, 0.5f, 1}, 0, {0.2f, 0.4f, 0.6f, 0.7f}},
    {"transparent top", {0.2f, 0.4f, 0.6f, 0.7f}, {0.9f, 0.1f, 0.5f, 0}, 1, {0.2f, 0.4f, 0.6f, 0.7f}},
    {"both alphas 0", {0.2f, 0.4f, 0.6f, 0}, {0.9f, 0.1f, 0.5f, 0}, 1, {0.2f, 0.4f, 0.6f, 0}},
    {"transparent bottom, At' 0.25", {0, 0, 0, 0}, {0.3f, 0.6f, 0.9f, 0.5f}, 0.5f, {0.3f, 0.6f, 0.9f, 0.25f}},
    {"Ab 0.5, At' 0.5 by opacity", {0, 0, 0, 0.5f}, {0.75f, 1, 0, 1}, 0.5f, {0.5f, kTwoThirds, 0, 0.75f}},
    {"Ab 0.5, At' 0.5 by alpha", {0, 0, 0, 0.5f}, {0.75f, 1, 0, 0.5f}, 1, {0.5f, kTwoThirds, 0, 0.75f}},
    {"top colours outside [0, 1]", {0, 0, 0, 0}, {2, -0.5f, 3, 1}, 1, {2, -0.5f, 3, 1}},
    {"bottom alpha 2", {0, 0, 0, 2}, {0.3f, 0.6f, 0.9f, 1}, 1, {0.3f, 0.6f, 0.9f, 1}},
    // Aout is not a number, so k falls back to At'.
    {"bottom alpha not a number", {0.25f, 0.5f, 0, kNaN}, {0.75f, 1, 1, 0.5f}, 1, {0.5f, 0.75f, 0.5f, kNaN}},
};

TEST(Sse41FloatFrame, NormalWorkedExamplesToTheLastBit) {
    for (const Example& e : kExamples) {
        SCOPED_TRACE(e.name);
        EXPECT_TRUE(bitsEqual(fourPixelBody<float>(blendSse41<float>, kNormal, e.bottom, e.top, e.op), e.want))
            << "four-pixel body";
        EXPECT_TRUE(bitsEqual(singlePixel<float>(blendSse41<float>, kNormal, e.bottom, e.top, e.op), e.want))
            << "single pixel";
    }
}

// The examples that share an opacity side by side in one row: each lane of a
// four-pixel group keeps to its own pixel, a not-a-number one included.
TEST(Sse41FloatFrame, PixelsOfOneGroupDoNotMix) {
    for (float op : {0.0f, 0.5f, 1.0f}) {
        std::vector<FPx> bottom, top, want;
        for (const Example& e : kExamples)
            if (e.op == op) bottom.push_back(e.bottom), top.push_back(e.top), want.push_back(e.want);
        for (size_t output : {size_t(0), size_t(4)}) {
            SCOPED_TRACE(testing::Message() << "op " << op << ", output shifted " << output << " bytes");
            const std::vector<FPx> got = blendRow(kNormal, bottom, top, op, RowShifts{output, 0, 0});
            for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(bitsEqual(got[i], want[i])) << "pixel " << i;
        }
    }
}

// --- progress ---

// A column of pixels 3 wide and 80 tall whose top-left pixel is (5, 10).
struct Column {
    static constexpr int32_t x1 = 5, y1 = 10, w = 3, h = 80;
    Column() : b(w * h), t(w * h), out(w * h) {
        for (size_t i = 0; i < size_t(w * h); ++i)
            b.set(i, {0.25f, 0.5f, 0.75f, 1}), t.set(i, {0.75f, 0.5f, 0.25f, 0.5f});
    }
    ImageView view(AlignedRow<float>& row) {
        return ImageView{Rect{x1, y1, x1 + w, y1 + h}, row.base(), int64_t(w * sizeof(FPx))};
    }
    bool blend(const Rect& band, ZQ::Image::Progress& progress) {
        return blendSse41<float>(view(out), view(b), view(t), band, progress, kNormal, 1.0f);
    }
    bool rowWritten(int32_t y) {
        const unsigned char* row = out.base() + size_t(y - y1) * w * sizeof(FPx);
        for (size_t i = 0; i < w * sizeof(FPx); ++i)
            if (row[i] != 0xCD) return true;
        return false;
    }
    AlignedRow<float> b, t, out;
};

TEST(Sse41FloatFrame, ReportsAfterEvery32ndRowOfTheBand) {
    const struct {
        const char* name;
        Rect band;
        std::vector<std::pair<int64_t, int64_t>> calls;
    } cases[] = {
        {"33 rows", {5, 10, 8, 43}, {{0, 33}, {32, 33}}},
        {"32 rows", {5, 10, 8, 42}, {{0, 32}}},
        {"1 row", {6, 20, 8, 21}, {{0, 1}}},
        {"65 rows starting at row 15", {5, 15, 8, 80}, {{0, 65}, {32, 65}, {64, 65}}},
        {"no rows", {5, 30, 8, 30}, {}},
        {"no columns, 33 rows", {6, 10, 6, 43}, {{0, 33}, {32, 33}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Column column;
        blendtest::RecordedProgress progress;
        EXPECT_TRUE(column.blend(c.band, progress));
        EXPECT_EQ(progress.calls, c.calls);
        for (int32_t y = Column::y1; y < Column::y1 + Column::h; ++y) {
            const bool inBand = y >= c.band.y1 && y < c.band.y2 && c.band.x1 < c.band.x2;
            EXPECT_EQ(column.rowWritten(y), inBand) << "row " << y;
        }
    }
}

struct Stop {};

// Throws on its nth report.
template <class E>
struct StopOnReport : ZQ::Image::Progress {
    explicit StopOnReport(int n) : left(n) {}
    void setProgress(int64_t, int64_t) override {
        if (--left == 0) throw E{};
    }
    int left;
};

template <class E>
void expectStopLeavesLaterRows(int report) {
    const Rect band{5, 10, 8, 50};  // 40 rows: reports after rows 0 and 32
    Column finished;
    blendtest::NoProgress quiet;
    finished.blend(band, quiet);

    Column column;
    StopOnReport<E> progress(report);
    EXPECT_THROW(column.blend(band, progress), E);
    const int32_t lastWritten = band.y1 + 32 * (report - 1);
    for (int32_t y = band.y1; y < band.y2; ++y) {
        if (y > lastWritten) {
            EXPECT_FALSE(column.rowWritten(y)) << "row " << y;
            continue;
        }
        const size_t row = size_t(y - Column::y1) * Column::w;
        for (size_t i = row; i < row + Column::w; ++i)
            EXPECT_TRUE(bitsEqual(column.out.at(i), finished.out.at(i))) << "row " << y;
    }
}

TEST(Sse41FloatFrame, AStopFromProgressKeepsTheFinishedRowsAndLeavesTheRest) {
    for (int report : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "stop at report " << report);
        expectStopLeavesLaterRows<ZQ::Interrupted>(report);
        expectStopLeavesLaterRows<Stop>(report);
    }
}

}  // namespace

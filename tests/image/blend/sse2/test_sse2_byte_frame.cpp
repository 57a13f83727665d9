// The 8-bit kernel frame of the SSE2 build, on Normal: the composite to the
// byte whichever step computes a pixel, which pixels of a row go alone,
// progress after every 32nd row, and a stop from the progress sink.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Sse2PathCases.h"
#include "host/Exception.h"
#include "tests/image/blend/BlendTestSupport.h"

namespace {

using namespace sse2paths;
using simdtest::AlignedRow;
using simdtest::ImageShifts;
using ZQ::Image::ImageView;
using ZQ::Image::Rect;

const std::vector<PathCase<uint8_t>> kNormalExamples = {
    {M::Normal, {10, 20, 30, 128}, {100, 200, 250, 128}, 1, {70, 140, 177, 192}},
    // 0.5 and 2.5 go to the even neighbour.
    {M::Normal, {1, 1, 1, 255}, {0, 0, 0, 255}, 0.5f, {0, 0, 0, 255}},
    {M::Normal, {5, 5, 5, 255}, {0, 0, 0, 255}, 0.5f, {2, 2, 2, 255}},
    {M::Normal, {10, 20, 30, 0}, {100, 200, 250, 77}, 1, {100, 200, 250, 77}},
    {M::Normal, {10, 20, 30, 0}, {100, 200, 250, 0}, 1, {10, 20, 30, 0}},
    {M::Normal, {10, 20, 30, 200}, {100, 200, 250, 255}, 0, {10, 20, 30, 200}},
};

TEST(Sse2ByteFrame, NormalWorkedExamples) { expectEachPath<uint8_t>(kNormalExamples); }

// The examples of one opacity side by side, three times over, with the output
// on the grid, 4 bytes past it and off the 4-byte grid: the same bytes
// wherever a pixel falls.
TEST(Sse2ByteFrame, NormalResultsDoNotDependOnTheOutputAlignment) {
    for (float op : {0.0f, 0.5f, 1.0f}) {
        std::vector<BPx> bottom, top, want;
        for (int copy = 0; copy < 3; ++copy)
            for (const PathCase<uint8_t>& c : kNormalExamples)
                if (c.op == op) bottom.push_back(c.bottom), top.push_back(c.top), want.push_back(c.body);
        for (size_t output : {0, 4, 8, 12, 1}) {
            SCOPED_TRACE(testing::Message() << "op " << op << ", output shifted " << output << " bytes");
            const std::vector<BPx> got = simdtest::blendShiftedRow<uint8_t>(
                ZQ::Image::blendSse2<uint8_t>, int32_t(M::Normal), bottom, top, op, ImageShifts{output, 0, 0});
            for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(text(got[i]), text(want[i])) << "pixel " << i;
        }
    }
}

// AlphaMask of a bottom alpha 1 under an opaque top at opacity 0.5 stores 0
// from a four-pixel step and 1 from a single-pixel step: '1' marks a pixel
// computed alone.
TEST(Sse2ByteFrame, OutputAlignmentChoosesThePixelsAlone) {
    const struct {
        ImageShifts shifts;
        std::string alone;
    } rows[] = {
        {{0, 0, 0}, "000000001"},
        // 4 bytes past the grid: three alone, groups, then the tail.
        {{4, 0, 0}, "111000011"},
        // Sources off the grid take unaligned loads, not single pixels.
        {{4, 1, 6}, "111000011"},
        // Off the 4-byte grid the output never reaches the 16-byte grid.
        {{1, 0, 0}, "111111111"},
        {{0, 0, 0}, "111"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "output, bottom, top shifted " << row.shifts.output << ", "
                                        << row.shifts.bottom << ", " << row.shifts.top << " bytes");
        const size_t n = row.alone.size();
        const std::vector<BPx> got = simdtest::blendShiftedRow<uint8_t>(
            ZQ::Image::blendSse2<uint8_t>, int32_t(M::AlphaMask), std::vector<BPx>(n, BPx{10, 20, 30, 1}),
            std::vector<BPx>(n, BPx{40, 50, 60, 255}), 0.5f, row.shifts);
        std::string alone;
        for (const BPx& p : got) alone += p[3] == 1 ? '1' : p[3] == 0 ? '0' : '?';
        EXPECT_EQ(alone, row.alone);
    }
}

// --- progress ---

// A column of pixels 3 wide and 80 tall whose top-left pixel is (5, 10).
struct Column {
    static constexpr int32_t x1 = 5, y1 = 10, w = 3, h = 80;
    Column() : b(w * h), t(w * h), out(w * h) {
        for (size_t i = 0; i < size_t(w * h); ++i) b.set(i, {64, 128, 192, 255}), t.set(i, {192, 128, 64, 128});
    }
    ImageView view(AlignedRow<uint8_t>& image) {
        return ImageView{Rect{x1, y1, x1 + w, y1 + h}, image.base(), int64_t(w * sizeof(BPx))};
    }
    bool blend(const Rect& band, ZQ::Image::Progress& progress) {
        return ZQ::Image::blendSse2<uint8_t>(view(out), view(b), view(t), band, progress, 0, 1.0f);
    }
    bool rowWritten(int32_t y) {
        const unsigned char* row = out.base() + size_t(y - y1) * w * sizeof(BPx);
        for (size_t i = 0; i < w * sizeof(BPx); ++i)
            if (row[i] != 0xCD) return true;
        return false;
    }
    AlignedRow<uint8_t> b, t, out;
};

TEST(Sse2ByteFrame, ReportsAfterEvery32ndRowOfTheBand) {
    const struct {
        const char* name;
        Rect band;
        std::vector<std::pair<int64_t, int64_t>> calls;
    } cases[] = {
        {"70 rows", {5, 10, 8, 80}, {{0, 70}, {32, 70}, {64, 70}}},
        {"no rows", {5, 30, 8, 30}, {}},
        {"no columns, 70 rows", {6, 10, 6, 80}, {{0, 70}, {32, 70}, {64, 70}}},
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

// Throws on its second report, the one after row 32.
struct StopAfterRow32 : ZQ::Image::Progress {
    void setProgress(int64_t done, int64_t) override {
        if (done == 32) throw ZQ::Interrupted{};
    }
};

TEST(Sse2ByteFrame, AStopAfterRow32KeepsRows0To32AndLeavesTheRest) {
    const Rect band{5, 10, 8, 80};
    Column finished;
    blendtest::NoProgress quiet;
    finished.blend(band, quiet);

    Column column;
    StopAfterRow32 progress;
    EXPECT_THROW(column.blend(band, progress), ZQ::Interrupted);
    for (int32_t y = band.y1; y < band.y2; ++y) {
        if (y > band.y1 + 32) {
            EXPECT_FALSE(column.rowWritten(y)) << "row " << y;
            continue;
        }
        const size_t row = size_t(y - Column::y1) * Column::w;
        for (size_t i = row; i < row + Column::w; ++i)
            EXPECT_EQ(text(column.out.at(i)), text(finished.out.at(i))) << "row " << y;
    }
}

}  // namespace

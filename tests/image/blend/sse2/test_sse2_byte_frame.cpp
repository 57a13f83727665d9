// The 8-bit kernel frame of the SSE2 build, on Normal: the composite to the
// byte whichever step computes a pixel, which pixels of a row go alone,
// progress after every 32nd row, and a stop from the progress sink.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/Exception.h"
#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"
#include "tests/image/blend/simd/ProgressChecks.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse2;

const std::vector<Case<uint8_t>> kNormalExamples = {
    {M::Normal, {10, 20, 30, 128}, {100, 200, 250, 128}, 1, {70, 140, 177, 192}},
    // 0.5 and 2.5 go to the even neighbour.
    {M::Normal, {1, 1, 1, 255}, {0, 0, 0, 255}, 0.5f, {0, 0, 0, 255}},
    {M::Normal, {5, 5, 5, 255}, {0, 0, 0, 255}, 0.5f, {2, 2, 2, 255}},
    {M::Normal, {10, 20, 30, 0}, {100, 200, 250, 77}, 1, {100, 200, 250, 77}},
    {M::Normal, {10, 20, 30, 0}, {100, 200, 250, 0}, 1, {10, 20, 30, 0}},
    {M::Normal, {10, 20, 30, 200}, {100, 200, 250, 255}, 0, {10, 20, 30, 200}},
};

TEST(Sse2ByteFrame, NormalWorkedExamples) { expectEachPath<uint8_t>(blendSse2<uint8_t>, kNormalExamples); }

// The examples of one opacity side by side, three times over, with the output
// on the grid, 4 bytes past it and off the 4-byte grid: the same bytes
// wherever a pixel falls.
TEST(Sse2ByteFrame, NormalResultsDoNotDependOnTheOutputAlignment) {
    for (float op : {0.0f, 0.5f, 1.0f}) {
        std::vector<BPx> bottom, top, want;
        for (int copy = 0; copy < 3; ++copy)
            for (const Case<uint8_t>& c : kNormalExamples)
                if (c.op == op) bottom.push_back(c.bottom), top.push_back(c.top), want.push_back(c.body);
        for (size_t output : {0, 4, 8, 12, 1}) {
            SCOPED_TRACE(testing::Message() << "op " << op << ", output shifted " << output << " bytes");
            const std::vector<BPx> got = blendRow<uint8_t>(
                blendSse2<uint8_t>, int32_t(M::Normal), bottom, top, op, ImageShifts{output, 0, 0});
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
        const std::vector<BPx> got = blendRow<uint8_t>(
            blendSse2<uint8_t>, int32_t(M::AlphaMask), std::vector<BPx>(n, BPx{10, 20, 30, 1}),
            std::vector<BPx>(n, BPx{40, 50, 60, 255}), 0.5f, row.shifts);
        std::string alone;
        for (const BPx& p : got) alone += p[3] == 1 ? '1' : p[3] == 0 ? '0' : '?';
        EXPECT_EQ(alone, row.alone);
    }
}

// --- progress ---

const BPx kColumnBottom{64, 128, 192, 255}, kColumnTop{192, 128, 64, 128};

TEST(Sse2ByteFrame, ReportsAfterEvery32ndRowOfTheBand) {
    simdprogress::expectReports<uint8_t>(blendSse2<uint8_t>, kColumnBottom, kColumnTop, {
        {"70 rows", {5, 10, 8, 80}, {{0, 70}, {32, 70}, {64, 70}}},
        {"no rows", {5, 30, 8, 30}, {}},
        {"no columns, 70 rows", {6, 10, 6, 80}, {{0, 70}, {32, 70}, {64, 70}}},
    });
}

// The second report, the one after row 32, stops the blend.
TEST(Sse2ByteFrame, AStopAfterRow32KeepsRows0To32AndLeavesTheRest) {
    simdprogress::expectStopLeavesLaterRows<uint8_t, ZQ::Interrupted>(blendSse2<uint8_t>, kColumnBottom, kColumnTop,
                                                                      {5, 10, 8, 80}, 2);
}

}  // namespace

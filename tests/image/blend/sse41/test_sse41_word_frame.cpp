// The 16-bit kernel frame of the SSE4.1 build: Normal to the word on both
// paths, which pixels of a row are computed alone, the conversion back
// saturating results of any size, progress after every 32nd row, and every
// mode over layouts that move pixels between the groups of four and the
// pixels alone.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"
#include "tests/image/blend/simd/LayoutChecks.h"
#include "tests/image/blend/simd/ProgressChecks.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse41;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

std::vector<WPx> shiftedRow(M mode, const std::vector<WPx>& bottom, const std::vector<WPx>& top, float op,
                            ImageShifts shifts) {
    return blendRow(blendSse41<uint16_t>, int32_t(mode), bottom, top, op, shifts);
}

const std::vector<Case<uint16_t>> kNormalExamples = {
    {M::Normal, {51400, 25700, 12850, 32768}, {2570, 64250, 32896, 0}, 1, {51400, 25700, 12850, 32768}},
    {M::Normal, {51400, 25700, 12850, 32768}, {2570, 64250, 32896, 65535}, 0, {51400, 25700, 12850, 32768}},
    {M::Normal, {51400, 25700, 12850, 32768}, {2570, 64250, 32896, 65535}, 1, {2570, 64250, 32896, 65535}},
    {M::Normal, {51400, 25700, 12850, 0}, {2570, 64250, 32896, 32896}, 1, {2570, 64250, 32896, 32896}},
    {M::Normal, {0, 0, 0, 65535}, {65535, 65535, 65535, 32768}, 1, {32768, 32768, 32768, 65535}},
    // 32767.5, 0.5 and 1.5 go to the even neighbour.
    {M::Normal, {0, 0, 0, 65535}, {65535, 1, 3, 65535}, 0.5f, {32768, 0, 2, 65535}},
    {M::Normal, {65535, 0, 0, 32768}, {0, 0, 65535, 32768}, 1, {21845, 0, 43690, 49152}},
};

TEST(Sse41WordFrame, NormalWorkedExamplesOnBothPaths) {
    expectEachPath<uint16_t>(blendSse41<uint16_t>, kNormalExamples);
}

// The examples of one opacity side by side, four times over, with the output on
// the grid, 8 bytes past it (a head of one pixel) and off the 8-byte grid
// (every pixel alone): the same words wherever a pixel falls.
TEST(Sse41WordFrame, NormalResultsDoNotDependOnThePath) {
    for (float op : {0.0f, 0.5f, 1.0f}) {
        std::vector<WPx> bottom, top, want;
        for (int copy = 0; copy < 4; ++copy)
            for (const Case<uint16_t>& c : kNormalExamples)
                if (c.op == op) bottom.push_back(c.bottom), top.push_back(c.top), want.push_back(c.body);
        for (size_t output : {0, 2, 4, 8, 12}) {
            SCOPED_TRACE(testing::Message() << "op " << op << ", output shifted " << output << " bytes");
            const std::vector<WPx> got = shiftedRow(M::Normal, bottom, top, op, ImageShifts{output, 0, 0});
            for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(text(got[i]), text(want[i])) << "pixel " << i;
        }
    }
}

// Rows in which every 16-bit value passes through each channel.
std::vector<WPx> sweep(unsigned seed) {
    std::vector<WPx> row(65536);
    for (unsigned v = 0; v < 65536; ++v)
        row[v] = {uint16_t(v), uint16_t(65535 - v), uint16_t(v * seed), uint16_t(v * 7 + seed)};
    return row;
}

// A top of no weight keeps every bottom word, an opaque top replaces it, and
// over an empty bottom the top's colour and alpha come through.
TEST(Sse41WordFrame, NormalKeepsOrReplacesEveryPixelExactly) {
    const std::vector<WPx> bottoms = sweep(3), tops = sweep(5);
    const auto withAlpha = [](std::vector<WPx> row, uint16_t alpha) {
        for (WPx& p : row) p[3] = alpha;
        return row;
    };
    std::vector<WPx> visible = tops;
    for (WPx& p : visible) p[3] = std::max<uint16_t>(p[3], 1);
    const struct {
        const char* name;
        std::vector<WPx> bottom, top;
        float op;
        std::vector<WPx> want;
    } cases[] = {
        {"transparent top", bottoms, withAlpha(tops, 0), 1, bottoms},
        {"transparent top at opacity 0.5", bottoms, withAlpha(tops, 0), 0.5f, bottoms},
        {"opacity 0", bottoms, tops, 0, bottoms},
        {"opaque top", bottoms, withAlpha(tops, 65535), 1, withAlpha(tops, 65535)},
        {"transparent bottom", withAlpha(bottoms, 0), visible, 1, visible},
    };
    for (const auto& c : cases)
        for (size_t output : {0, 8, 4}) {
            SCOPED_TRACE(testing::Message() << c.name << ", output shifted " << output << " bytes");
            const std::vector<WPx> got = shiftedRow(M::Normal, c.bottom, c.top, c.op, ImageShifts{output, 0, 0});
            int reported = 0;
            for (size_t i = 0; i < got.size() && reported < 5; ++i)
                if (got[i] != c.want[i]) {
                    ++reported;
                    ADD_FAILURE() << "bottom " << text(c.bottom[i]) << ", top " << text(c.top[i]) << ": got "
                                  << text(got[i]) << ", want " << text(c.want[i]);
                }
        }
}

// AlphaMask's top alpha 1 at opacity 0.5 stores 0 in a group of four and 1
// alone, so the alphas of a row show which pixels the frame took alone:
// '1' for a pixel alone, '0' for one of a group.
TEST(Sse41WordFrame, HeadGroupsAndTailFollowTheOutputAlignment) {
    const struct {
        ImageShifts shifts;
        std::string alone;
    } cases[] = {
        {{0, 0, 0}, "111"},
        {{0, 0, 0}, "0000"},
        {{0, 0, 0}, "000011"},
        {{8, 0, 0}, "1111"},
        {{8, 0, 0}, "10000"},
        {{8, 0, 0}, "1000000001"},
        // Sources off the grid take unaligned loads, not single pixels.
        {{0, 8, 2}, "000000001"},
        {{8, 4, 12}, "1000000001"},
        // An output off the 8-byte grid never reaches the 16-byte grid.
        {{2, 0, 0}, "111111111"},
        {{4, 0, 0}, "111111111"},
        {{12, 0, 0}, "111111111"},
    };
    for (const auto& c : cases) {
        const size_t n = c.alone.size();
        SCOPED_TRACE(testing::Message() << "output, bottom, top shifted " << c.shifts.output << ", "
                                        << c.shifts.bottom << ", " << c.shifts.top << " bytes, width " << n);
        const std::vector<WPx> got = shiftedRow(M::AlphaMask, std::vector<WPx>(n, {10, 20, 30, 65535}),
                                                std::vector<WPx>(n, {40000, 50000, 60000, 1}), 0.5f, c.shifts);
        std::string alone;
        for (const WPx& p : got) alone += p[3] == 1 ? '1' : p[3] == 0 ? '0' : '?';
        EXPECT_EQ(alone, c.alone);
    }
}

// Results far outside 0..65535 store 65535 above and 0 below, also where the
// scaled value is beyond the 32-bit range; a result that is not a number
// stores 0. Over an opaque bottom and top, Aout = (1 + op) - op.
TEST(Sse41WordFrame, TheConversionSaturatesWhateverTheSize) {
    const WPx bottom{0, 65535, 7, 65535}, top{65535, 0, 7, 65535};
    expectEachPath<uint16_t>(blendSse41<uint16_t>, {
        // Aout = 1 and k = op: red 1e4 (6.6e8 once scaled), green -1e4 + 1.
        {M::Normal, bottom, top, 1e4f, {65535, 0, 7, 65535}},
        // Red 6.6e10 once scaled.
        {M::Normal, bottom, top, 1e6f, {65535, 0, 7, 65535}},
        // 1 + 1e30 rounds to 1e30: Aout = 0, so k = At' = 1e30.
        {M::Normal, bottom, top, 1e30f, {65535, 0, 7, 0}},
        // Aout = 1 and k = -1: red -1, green 2.
        {M::Normal, bottom, top, -1, {0, 65535, 7, 65535}},
        // Aout = inf - inf, not a number, so k = inf: red inf, green -inf,
        // blue 0 x inf and the alpha not numbers.
        {M::Normal, bottom, top, kInfinity, {65535, 0, 0, 0}},
        {M::Normal, {10, 20, 30, 40}, {50, 60, 70, 80}, kNaN, {0, 0, 0, 0}},
        // Over an empty bottom k = 1: the top's colour, the alpha 6.6e10 once scaled.
        {M::Normal, {0, 0, 0, 0}, {10, 20, 30, 65535}, 1e6f, {10, 20, 30, 65535}},
        // Quotients 65535 and 40000 leave the 32-bit range once scaled.
        {M::Divide, {65535, 40000, 32768, 65535}, {1, 1, 1, 65535}, 1, {65535, 65535, 65535, 65535}},
        // A tiny At' over an empty bottom: Ct / Aout about 5e12 once scaled.
        {M::PremultipliedOver, {0, 0, 0, 0}, {51400, 25700, 12850, 65535}, 1e-8f, {65535, 65535, 65535, 0}},
    });
}

// --- progress ---

const WPx kColumnBottom{16448, 32896, 49344, 65535}, kColumnTop{49344, 32896, 16448, 32896};

TEST(Sse41WordFrame, ReportsAfterEvery32ndRowOfTheBand) {
    simdprogress::expectReports<uint16_t>(blendSse41<uint16_t>, kColumnBottom, kColumnTop, {
        {"1 row", {6, 20, 8, 21}, {{0, 1}}},
        {"32 rows", {5, 10, 8, 42}, {{0, 32}}},
        {"33 rows", {5, 10, 8, 43}, {{0, 33}, {32, 33}}},
        {"65 rows starting at row 15", {5, 15, 8, 80}, {{0, 65}, {32, 65}, {64, 65}}},
        {"no rows", {5, 30, 8, 30}, {}},
    });
}

TEST(Sse41WordFrame, AStopAfterTheFirstRowLeavesExactlyThatRow) {
    using Column = simdprogress::Column<uint16_t>;
    Column column(blendSse41<uint16_t>, kColumnBottom, kColumnTop);
    simdprogress::StopOnReport<ZQ::Interrupted> progress(1);
    EXPECT_THROW(column.blend(Rect{5, 10, 8, 50}, progress), ZQ::Interrupted);
    for (int32_t y = Column::y1; y < Column::y1 + Column::h; ++y)
        EXPECT_EQ(column.rowWritten(y), y == 10) << "row " << y;
    const WPx finished = inGroup(blendSse41<uint16_t>, M::Normal, kColumnBottom, kColumnTop, 1);
    for (int32_t x = 5; x < 8; ++x) EXPECT_EQ(text(column.at(x, 10)), text(finished));
}

// --- layouts ---

TEST(Sse41WordFrame, EveryModeGivesEachPixelItsOwnResultInAnyLayout) {
    simdlayout::expectEveryLayout<uint16_t>(blendSse41<uint16_t>);
}

}  // namespace

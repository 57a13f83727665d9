// The 16-bit kernel frame of the SSE4.1 build: Normal to the word on both
// paths, which pixels of a row are computed alone, the conversion back
// saturating results of any size, progress after every 32nd row, and every
// mode over layouts that move pixels between the groups of four and the
// pixels alone.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "WordModeCases.h"
#include "host/Exception.h"

namespace {

using namespace wordtest;
using simdtest::AlignedRow;
using simdtest::ImageShifts;
using ZQ::Image::blendSse41;
using ZQ::Image::ImageView;
using ZQ::Image::Rect;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

std::vector<WPx> shiftedRow(M mode, const std::vector<WPx>& bottom, const std::vector<WPx>& top, float op,
                            ImageShifts shifts) {
    return simdtest::blendShiftedRow<uint16_t>(blendSse41<uint16_t>, int32_t(mode), bottom, top, op, shifts);
}

const std::vector<WordCase> kNormalExamples = {
    {M::Normal, {51400, 25700, 12850, 32768}, {2570, 64250, 32896, 0}, 1, {51400, 25700, 12850, 32768}},
    {M::Normal, {51400, 25700, 12850, 32768}, {2570, 64250, 32896, 65535}, 0, {51400, 25700, 12850, 32768}},
    {M::Normal, {51400, 25700, 12850, 32768}, {2570, 64250, 32896, 65535}, 1, {2570, 64250, 32896, 65535}},
    {M::Normal, {51400, 25700, 12850, 0}, {2570, 64250, 32896, 32896}, 1, {2570, 64250, 32896, 32896}},
    {M::Normal, {0, 0, 0, 65535}, {65535, 65535, 65535, 32768}, 1, {32768, 32768, 32768, 65535}},
    // 32767.5, 0.5 and 1.5 go to the even neighbour.
    {M::Normal, {0, 0, 0, 65535}, {65535, 1, 3, 65535}, 0.5f, {32768, 0, 2, 65535}},
    {M::Normal, {65535, 0, 0, 32768}, {0, 0, 65535, 32768}, 1, {21845, 0, 43690, 49152}},
};

TEST(Sse41WordFrame, NormalWorkedExamplesOnBothPaths) { expectEachPath(kNormalExamples); }

// The examples of one opacity side by side, four times over, with the output on
// the grid, 8 bytes past it (a head of one pixel) and off the 8-byte grid
// (every pixel alone): the same words wherever a pixel falls.
TEST(Sse41WordFrame, NormalResultsDoNotDependOnThePath) {
    for (float op : {0.0f, 0.5f, 1.0f}) {
        std::vector<WPx> bottom, top, want;
        for (int copy = 0; copy < 4; ++copy)
            for (const WordCase& c : kNormalExamples)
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
    expectEachPath({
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

// A column of pixels 3 wide and 80 tall whose top-left pixel is (5, 10).
struct Column {
    static constexpr int32_t x1 = 5, y1 = 10, w = 3, h = 80;
    Column() : b(w * h), t(w * h), out(w * h) {
        for (size_t i = 0; i < size_t(w * h); ++i)
            b.set(i, {16448, 32896, 49344, 65535}), t.set(i, {49344, 32896, 16448, 32896});
    }
    ImageView view(AlignedRow<uint16_t>& rows) {
        return ImageView{Rect{x1, y1, x1 + w, y1 + h}, rows.base(), int64_t(w * sizeof(WPx))};
    }
    bool blend(const Rect& band, ZQ::Image::Progress& progress) {
        return blendSse41<uint16_t>(view(out), view(b), view(t), band, progress, 0, 1.0f);
    }
    bool rowWritten(int32_t y) {
        const unsigned char* row = out.base() + size_t(y - y1) * w * sizeof(WPx);
        for (size_t i = 0; i < w * sizeof(WPx); ++i)
            if (row[i] != 0xCD) return true;
        return false;
    }
    AlignedRow<uint16_t> b, t, out;
};

TEST(Sse41WordFrame, ReportsAfterEvery32ndRowOfTheBand) {
    const struct {
        const char* name;
        Rect band;
        std::vector<std::pair<int64_t, int64_t>> calls;
    } cases[] = {
        {"1 row", {6, 20, 8, 21}, {{0, 1}}},
        {"32 rows", {5, 10, 8, 42}, {{0, 32}}},
        {"33 rows", {5, 10, 8, 43}, {{0, 33}, {32, 33}}},
        {"65 rows starting at row 15", {5, 15, 8, 80}, {{0, 65}, {32, 65}, {64, 65}}},
        {"no rows", {5, 30, 8, 30}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Column column;
        blendtest::RecordedProgress progress;
        EXPECT_TRUE(column.blend(c.band, progress));
        EXPECT_EQ(progress.calls, c.calls);
        for (int32_t y = Column::y1; y < Column::y1 + Column::h; ++y)
            EXPECT_EQ(column.rowWritten(y), y >= c.band.y1 && y < c.band.y2) << "row " << y;
    }
}

// Stops on its first report.
struct StopAtOnce : ZQ::Image::Progress {
    void setProgress(int64_t, int64_t) override { throw ZQ::Interrupted{}; }
};

TEST(Sse41WordFrame, AStopAfterTheFirstRowLeavesExactlyThatRow) {
    Column column;
    StopAtOnce progress;
    EXPECT_THROW(column.blend(Rect{5, 10, 8, 50}, progress), ZQ::Interrupted);
    for (int32_t y = Column::y1; y < Column::y1 + Column::h; ++y)
        EXPECT_EQ(column.rowWritten(y), y == 10) << "row " << y;
    const WPx finished = body(M::Normal, {16448, 32896, 49344, 65535}, {49344, 32896, 16448, 32896}, 1);
    for (size_t i = 0; i < size_t(Column::w); ++i) EXPECT_EQ(text(column.out.at(i)), text(finished));
}

// --- layouts ---

constexpr int32_t kBandX = 7, kBandY = -3;
constexpr int32_t kWidths[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 31, 32, 33};
constexpr int32_t kMaxWidth = 33, kMaxRows = 4, kMaxMargin = 3;
constexpr int32_t kRightMargin = 2, kBottomMargin = 1;
constexpr size_t kPixelBytes = sizeof(WPx), kCanaryBytes = 64;

// Channels anywhere in 0..65535, now and then exactly 0 or 65535 (where the
// guards act); alphas 0 or 65535 more often, as real mattes have them.
WPx randomWordPixel(std::mt19937& random) {
    WPx p;
    for (size_t c = 0; c < 4; ++c) {
        const unsigned pick = unsigned(random() % (c == 3 ? 4 : 8));
        p[c] = uint16_t(pick == 0 ? 0 : pick == 1 ? 65535 : random() % 65536);
    }
    return p;
}

// Bottom and top pixels as functions of (x, y), the same for every layout.
class Inputs {
public:
    static const Inputs& get() {
        static const Inputs inputs;
        return inputs;
    }
    const WPx& at(int which, int32_t x, int32_t y) const {
        return pixels[(size_t(which) * kH + size_t(y - kY1)) * kW + size_t(x - kX1)];
    }

private:
    static constexpr int32_t kX1 = kBandX - kMaxMargin, kY1 = kBandY - kMaxMargin;
    static constexpr size_t kW = kMaxMargin + kMaxWidth + kRightMargin, kH = kMaxMargin + kMaxRows + kBottomMargin;
    Inputs() : pixels(2 * kW * kH) {
        std::mt19937 random(1607);
        for (WPx& p : pixels) p = randomWordPixel(random);
    }
    std::vector<WPx> pixels;
};

// Where one image's pixels lie in memory.
struct Placement {
    size_t shift = 0;        // bytes off the 16-byte grid
    size_t padBytes = 0;     // added to each row, so rows can differ in alignment
    bool bottomUp = false;   // rows stored last first: rowBytes is negative
    int32_t marginLeft = 0;  // bounds wider than the band on the left ...
    int32_t marginTop = 0;   // ... and above it
};

// An image with canary bytes before its first and after its last row.
class Image {
public:
    Image(const Rect& band, const Placement& p)
        : bounds{band.x1 - p.marginLeft, band.y1 - p.marginTop, band.x2 + kRightMargin, band.y2 + kBottomMargin} {
        const size_t width = size_t(bounds.x2 - bounds.x1), rows = size_t(bounds.y2 - bounds.y1);
        stride = width * kPixelBytes + p.padBytes;
        storage.assign(2 * kCanaryBytes + 16 + p.shift + rows * stride, 0xA5);
        const size_t misalign = reinterpret_cast<uintptr_t>(storage.data() + kCanaryBytes) % 16;
        const size_t base = kCanaryBytes + (16 - misalign) % 16 + p.shift;
        firstRow = p.bottomUp ? base + (rows - 1) * stride : base;
        rowBytes = p.bottomUp ? -int64_t(stride) : int64_t(stride);
    }
    ImageView view() { return ImageView{bounds, storage.data() + firstRow, rowBytes}; }
    size_t offsetOf(int32_t x, int32_t y) const {
        return size_t(int64_t(firstRow) + int64_t(y - bounds.y1) * rowBytes +
                      int64_t(x - bounds.x1) * int64_t(kPixelBytes));
    }
    WPx at(int32_t x, int32_t y) const {
        WPx p;
        std::memcpy(p.data(), storage.data() + offsetOf(x, y), kPixelBytes);
        return p;
    }
    void fill(int which) {
        for (int32_t y = bounds.y1; y < bounds.y2; ++y)
            for (int32_t x = bounds.x1; x < bounds.x2; ++x)
                std::memcpy(storage.data() + offsetOf(x, y), Inputs::get().at(which, x, y).data(), kPixelBytes);
    }

    Rect bounds;
    std::vector<unsigned char> storage;

private:
    size_t stride = 0, firstRow = 0;
    int64_t rowBytes = 0;
};

enum class Output { Separate, OverBottom, OverTop };

struct Layout {
    const char* name;
    Placement output, bottom, top;
    Output where;
    int32_t rows;
    float op;
};

const Layout kLayouts[] = {
    {"all aligned", {}, {}, {}, Output::Separate, 1, 1.0f},
    {"output off the grid by 2", {2}, {}, {}, Output::Separate, 2, 0.5f},
    {"output off by 4", {4, 0, false, 1, 1}, {}, {}, Output::Separate, 2, 1.0f},
    {"output off by 8", {8, 0, false, 1, 1}, {}, {}, Output::Separate, 2, 0.5f},
    {"output off by 12", {12, 0, false, 0, 2}, {0, 0, false, 3, 0}, {0, 0, false, 1, 1}, Output::Separate, 2, 1.0f},
    {"bottom off by 8, top aligned", {}, {8, 0, false, 2, 1}, {}, Output::Separate, 2, 0.5f},
    {"top off by 2, bottom aligned", {0, 0, false, 1, 0}, {}, {2, 0, false, 0, 3}, Output::Separate, 2, 1.0f},
    {"sources off by 4 and 12", {}, {4}, {12, 0, false, 3, 3}, Output::Separate, 3, 0.5f},
    {"rows alternate alignment", {0, 8}, {0, 4}, {0, 8}, Output::Separate, 4, 0.5f},
    {"output bottom-up", {0, 0, true, 1, 1}, {}, {}, Output::Separate, 3, 0.5f},
    {"sources bottom-up, one off the grid", {}, {0, 0, true, 2, 2}, {8, 0, true}, Output::Separate, 3, 1.0f},
    {"everything bottom-up, rows alternating", {8, 8, true, 3, 1}, {2, 24, true}, {12, 40, true, 1, 0},
     Output::Separate, 4, 0.5f},
    {"in place over the bottom", {}, {0, 0, false, 2, 1}, {4}, Output::OverBottom, 3, 0.5f},
    {"in place over the bottom, off by 8", {}, {8, 8, false, 1, 0}, {}, Output::OverBottom, 3, 1.0f},
    {"in place over the top", {}, {8}, {0, 0, false, 3, 2}, Output::OverTop, 3, 0.5f},
    {"in place over the top, bottom-up, off by 2", {}, {}, {2, 8, true, 1, 1}, Output::OverTop, 4, 0.5f},
};

// Modes whose pixels alone are computed by the lane formula, bit for bit
// what a group of four gives them.
bool lanesAlone(int32_t mode) {
    return mode != 1 && mode != 6 && mode != 8 && mode != 13 && mode != 15 && !(mode >= 26 && mode <= 35);
}

// What each band position gives in a group of four and alone, per mode.
struct References {
    References(int32_t mode, float op) : grouped(kMaxWidth * kMaxRows), alone(kMaxWidth * kMaxRows) {
        for (int32_t y = 0; y < kMaxRows; ++y)
            for (int32_t x = 0; x < kMaxWidth; ++x) {
                const WPx& b = Inputs::get().at(0, kBandX + x, kBandY + y);
                const WPx& t = Inputs::get().at(1, kBandX + x, kBandY + y);
                const size_t i = size_t(y * kMaxWidth + x);
                grouped[i] = body(M(mode), b, t, op);
                alone[i] = lanesAlone(mode) ? grouped[i] : wordtest::alone(M(mode), b, t, op);
            }
    }
    std::vector<WPx> grouped, alone;
};

// The pixels of a row computed alone: those before the output reaches the
// 16-byte grid, and those left over after the groups of four.
std::vector<bool> aloneInRow(const unsigned char* firstOutput, int32_t width) {
    std::vector<bool> alone(size_t(width), true);
    int32_t x = 0;
    while (x < width && (reinterpret_cast<uintptr_t>(firstOutput) + size_t(x) * kPixelBytes) % 16 != 0) ++x;
    while (x + 3 < width)
        for (const int32_t end = x + 4; x < end; ++x) alone[size_t(x)] = false;
    return alone;
}

size_t firstDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    size_t i = 0;
    while (i < a.size() && a[i] == b[i]) ++i;
    return i;
}

// One layout, width and mode; answers whether everything held.
bool checkLayout(const Layout& layout, int32_t width, int32_t mode, const References& refs) {
    const Rect band{kBandX, kBandY, kBandX + width, kBandY + layout.rows};
    Image bottom(band, layout.bottom), top(band, layout.top);
    bottom.fill(0);
    top.fill(1);
    Image separate(band, layout.output);
    Image& out = layout.where == Output::OverBottom ? bottom : layout.where == Output::OverTop ? top : separate;
    const std::vector<unsigned char> bottomBefore = bottom.storage, topBefore = top.storage,
                                     outBefore = out.storage;

    blendtest::NoProgress progress;
    EXPECT_TRUE(blendSse41<uint16_t>(out.view(), bottom.view(), top.view(), band, progress, mode, layout.op));

    bool ok = true;
    int reported = 0;
    std::vector<unsigned char> restored = out.storage;
    for (int32_t y = band.y1; y < band.y2; ++y) {
        const std::vector<bool> alone = aloneInRow(out.storage.data() + out.offsetOf(band.x1, y), width);
        for (int32_t x = band.x1; x < band.x2; ++x) {
            const size_t i = size_t((y - kBandY) * kMaxWidth + (x - kBandX));
            const bool single = alone[size_t(x - band.x1)];
            const WPx got = out.at(x, y), want = single ? refs.alone[i] : refs.grouped[i];
            if (got != want) {
                ok = false;
                const bool otherPath = got == (single ? refs.grouped[i] : refs.alone[i]);
                if (reported++ < 3)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") should be computed "
                                  << (single ? "alone" : "in a group")
                                  << (otherPath ? " but took the other path" : "") << ": bottom "
                                  << text(Inputs::get().at(0, x, y)) << ", top " << text(Inputs::get().at(1, x, y))
                                  << "\n  got     " << text(got) << "\n  grouped " << text(refs.grouped[i])
                                  << "\n  alone   " << text(refs.alone[i]);
            }
            const size_t at = out.offsetOf(x, y);
            std::memcpy(restored.data() + at, outBefore.data() + at, kPixelBytes);
        }
    }
    if (restored != outBefore) {
        ok = false;
        ADD_FAILURE() << "output byte " << firstDifference(restored, outBefore)
                      << " outside the band changed (canaries from 0 to " << kCanaryBytes << " and the last "
                      << kCanaryBytes << " of " << restored.size() << ")";
    }
    if (layout.where != Output::OverBottom && bottom.storage != bottomBefore) {
        ok = false;
        ADD_FAILURE() << "the bottom changed at byte " << firstDifference(bottom.storage, bottomBefore);
    }
    if (layout.where != Output::OverTop && top.storage != topBefore) {
        ok = false;
        ADD_FAILURE() << "the top changed at byte " << firstDifference(top.storage, topBefore);
    }
    return ok;
}

TEST(Sse41WordFrame, EveryModeGivesEachPixelItsOwnResultInAnyLayout) {
    int failedRuns = 0;
    for (int32_t mode = 0; mode <= 41; ++mode) {
        const References half(mode, 0.5f), whole(mode, 1.0f);
        for (const Layout& layout : kLayouts)
            for (int32_t width : kWidths) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << layout.name << ", width " << width
                                                << ", " << layout.rows << " rows, op " << layout.op);
                if (!checkLayout(layout, width, mode, layout.op == 1.0f ? whole : half) && ++failedRuns == 20)
                    FAIL() << "stopping after 20 failed layouts";
            }
    }
}

}  // namespace

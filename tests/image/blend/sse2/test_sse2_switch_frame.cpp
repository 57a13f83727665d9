// The SSE2 entry, mode switch and kernel frame at float and 16 bits: which
// kernel a mode number reaches and with which input as the bottom, the
// opacity passed on unclamped, the 16-bit conversion back, which pixels of a
// row go alone, in-place output, progress and a stop from the host.
#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "host/Exception.h"
#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/BlendTestSupport.h"
#include "tests/image/blend/simd/FloatWordCases.h"
#include "tests/image/blend/simd/ProgressColumn.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse2;

// Normal of a half-covered quarter grey under a half-covered three-quarter
// grey, at each depth.
template <class T>
struct NormalPair {
    Px<T> bottom, top, want;
};
const NormalPair<float> kFloatNormal{{0.25f, 0.25f, 0.25f, 0.5f},
                                     {0.75f, 0.75f, 0.75f, 0.5f},
                                     {0.58333337f, 0.58333337f, 0.58333337f, 0.75f}};
const NormalPair<uint16_t> kWordNormal{
    {16384, 16384, 16384, 32768}, {49152, 49152, 49152, 32768}, {38229, 38229, 38229, 49152}};
const WPx kWordNormalAtHalfOpacity{29491, 29491, 29491, 40960};

std::vector<FloatOrWordCase> normalExamples(int32_t mode, bool exchanged) {
    const auto in0 = [&](const auto& pair) { return exchanged ? pair.top : pair.bottom; };
    const auto in1 = [&](const auto& pair) { return exchanged ? pair.bottom : pair.top; };
    return {
        Floats{"float halves", M(mode), in0(kFloatNormal), in1(kFloatNormal), 1, kFloatNormal.want},
        Words{"16-bit halves", M(mode), in0(kWordNormal), in1(kWordNormal), 1, kWordNormal.want},
        Words{"16-bit halves at opacity 0.5", M(mode), in0(kWordNormal), in1(kWordNormal), 0.5f,
              kWordNormalAtHalfOpacity},
    };
}

TEST(Sse2Switch, ModesOutsideOneTo41BlendAsNormalWithInput0AsTheBottom) {
    for (int32_t mode : {0, 42, -1, INT32_MAX, INT32_MIN})
        expectEachPath(blendSse2<float>, blendSse2<uint16_t>, normalExamples(mode, false));
}

// Input 1 is the bottom, and the opacity scales input 0's alpha.
TEST(Sse2Switch, NormalSwappedIsNormalWithTheInputsExchanged) {
    expectEachPath(blendSse2<float>, blendSse2<uint16_t>, normalExamples(41, true));
}

// Opacities outside [0, 1] reach the kernel: At' = 2 gives Aout = 2 and
// k = 1; At' = -1 gives Aout = -1, which fails 0 < Aout, so k = -1.
TEST(Sse2Switch, OpacityOutsideZeroToOneReachesTheKernel) {
    const FPx bottom{0.25f, 0.5f, 0.75f, 0}, top{0.75f, 0.5f, 0.25f, 1};
    expectEachPath<float>(blendSse2<float>, {
        {"opacity 2", M::Normal, bottom, top, 2, {0.75f, 0.5f, 0.25f, 2}},
        {"opacity -1", M::Normal, bottom, top, -1, {-0.25f, 0.5f, 1.25f, -1}},
    });
}

// Pixels still holding the filler bytes were not written.
template <class T>
bool untouched(AlignedRow<T>& image, size_t first, size_t count) {
    const unsigned char* p = image.base() + first * sizeof(Px<T>);
    for (size_t i = 0; i < count * sizeof(Px<T>); ++i)
        if (p[i] != 0xCD) return false;
    return true;
}

template <class T>
void expectTrueForEveryMode(const NormalPair<T>& pair) {
    std::vector<int32_t> modes = {INT32_MIN, INT32_MAX};
    for (int32_t mode = -1; mode <= 42; ++mode) modes.push_back(mode);
    for (int32_t mode : modes) {
        SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << sizeof(T) * 8 << "-bit channels");
        AlignedRow<T> b(4), t(4), out(4);
        for (size_t i = 0; i < 4; ++i) b.set(i, pair.bottom), t.set(i, pair.top);
        blendtest::NoProgress progress;
        for (const Rect& empty : {Rect{0, 0, 4, 0}, Rect{2, 0, 2, 1}})
            EXPECT_TRUE(blendSse2<T>(out.view(4), b.view(4), t.view(4), empty, progress, mode, 1));
        EXPECT_TRUE(untouched(out, 0, 4)) << "an empty band is written";
        EXPECT_TRUE(blendSse2<T>(out.view(4), b.view(4), t.view(4), Rect{0, 0, 4, 1}, progress, mode, 1));
        for (size_t i = 0; i < 4; ++i) EXPECT_FALSE(untouched(out, i, 1)) << "pixel " << i << " not written";
    }
}

TEST(Sse2Switch, TheEntryAnswersTrueForEveryModeAndEveryBand) {
    expectTrueForEveryMode(kFloatNormal);
    expectTrueForEveryMode(kWordNormal);
}

// --- the frame ---

TEST(Sse2Frame, TheWordConversionRoundsHalvesToEvenAndSaturates) {
    expectEachPath<uint16_t>(blendSse2<uint16_t>, {
        // k = 0.5 over black: 32767.5, 2.5 and 3.5 units.
        {"halves go to the even neighbour", M::Normal, {0, 0, 0, 65535}, {65535, 5, 7, 65535}, 0.5f,
         {32768, 2, 4, 65535}},
        // Aout = 1000000 is too large for a 32-bit integer once scaled.
        {"an opaque top at opacity 1000000 over an empty bottom", M::Normal, {0, 0, 0, 0}, {1000, 30000, 65535, 65535},
         1000000.0f, {1000, 30000, 65535, 65535}},
    });
}

enum class Output { Apart, OverBottom, OverTop };

// One row of n equal pairs; in place the output is the bottom's (or the
// top's) image, at that image's shift.
template <class T>
std::vector<Px<T>> blendEqualPairs(M mode, size_t n, const Px<T>& bottom, const Px<T>& top, ImageShifts shifts,
                            Output output) {
    AlignedRow<T> b(n, shifts.bottom), t(n, shifts.top), apart(n, shifts.output);
    for (size_t i = 0; i < n; ++i) b.set(i, bottom), t.set(i, top);
    AlignedRow<T>& out = output == Output::OverBottom ? b : output == Output::OverTop ? t : apart;
    blendtest::NoProgress progress;
    const int32_t w = int32_t(n);
    EXPECT_TRUE(blendSse2<T>(out.view(w), b.view(w), t.view(w), Rect{0, 0, w, 1}, progress, int32_t(mode), 1));
    std::vector<Px<T>> row(n);
    for (size_t i = 0; i < n; ++i) row[i] = out.at(i);
    return row;
}

struct Layout {
    const char* name;
    size_t pixels;
    ImageShifts shifts;  // bytes off the 16-byte grid
    std::string path;    // per pixel: 'G' in a group of four, 'A' alone
    Output output = Output::Apart;
};

// A pair whose result tells the two paths apart: each pixel of the row shows
// which one took it.
template <class T>
void expectPaths(M mode, const Px<T>& bottom, const Px<T>& top, const Px<T>& grouped, const Px<T>& alone,
                 const std::vector<Layout>& layouts) {
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        std::string path;
        for (const Px<T>& p : blendEqualPairs(mode, l.pixels, bottom, top, l.shifts, l.output))
            path += p == grouped ? 'G' : p == alone ? 'A' : '?';
        EXPECT_EQ(path, l.path);
    }
}

// 16-bit Darken parts the paths in green: 41344 in a group, 41345 alone. A
// row whose output is on the 8-byte grid has a head of at most one pixel;
// off it, every pixel goes alone. Source alignment changes only the loads.
TEST(Sse2Frame, WordRowsGoAloneWhereTheOutputAlignmentSays) {
    expectPaths<uint16_t>(M::Darken, {32160, 44387, 47392, 48514}, {52766, 40289, 60892, 44623},
                          {38596, 41344, 50890, 60104}, {38596, 41345, 50890, 60104},
                          {
                              {"one pixel", 1, {0, 0, 0}, "A"},
                              {"two pixels", 2, {0, 0, 0}, "AA"},
                              {"three pixels", 3, {0, 0, 0}, "AAA"},
                              {"four pixels", 4, {0, 0, 0}, "GGGG"},
                              {"ten on the grid", 10, {0, 0, 0}, "GGGGGGGGAA"},
                              {"ten, output 8 bytes off", 10, {8, 0, 0}, "AGGGGGGGGA"},
                              {"ten, output 4 bytes off", 10, {4, 0, 0}, "AAAAAAAAAA"},
                              {"ten, output 2 bytes off", 10, {2, 0, 0}, "AAAAAAAAAA"},
                              {"bottom off the grid", 10, {0, 8, 0}, "GGGGGGGGAA"},
                              {"top off the grid", 10, {0, 0, 4}, "GGGGGGGGAA"},
                              {"both sources off the grid", 10, {0, 2, 6}, "GGGGGGGGAA"},
                              {"all three off the grid", 10, {8, 4, 12}, "AGGGGGGGGA"},
                              {"in place over the bottom", 10, {0, 0, 0}, "GGGGGGGGAA", Output::OverBottom},
                              {"in place over the top", 10, {0, 0, 0}, "GGGGGGGGAA", Output::OverTop},
                              {"in place over a bottom 8 bytes off", 10, {0, 8, 0}, "AGGGGGGGGA", Output::OverBottom},
                              {"in place over a top 4 bytes off", 10, {0, 0, 4}, "AAAAAAAAAA", Output::OverTop},
                          });
}

// Float LighterColor of a near tie: the top's colour in a group, the
// bottom's alone. A float row off the 16-byte grid goes alone entirely.
TEST(Sse2Frame, FloatRowsGoAloneWhereTheOutputAlignmentSays) {
    const FPx orange{0.9375f, 0.5f, 0.125f, 1}, green{0, 1, 0, 1};
    expectPaths<float>(M::LighterColor, orange, green, green, orange,
                       {
                           {"one pixel", 1, {0, 0, 0}, "A"},
                           {"three pixels", 3, {0, 0, 0}, "AAA"},
                           {"four pixels", 4, {0, 0, 0}, "GGGG"},
                           {"six on the grid", 6, {0, 0, 0}, "GGGGAA"},
                           {"six, output 4 bytes off", 6, {4, 0, 0}, "AAAAAA"},
                           {"six, output 8 bytes off", 6, {8, 0, 0}, "AAAAAA"},
                           {"six, output 12 bytes off", 6, {12, 0, 0}, "AAAAAA"},
                           {"bottom off the grid", 6, {0, 4, 0}, "GGGGAA"},
                           {"both sources off the grid", 6, {0, 8, 12}, "GGGGAA"},
                           {"in place over the bottom", 6, {0, 0, 0}, "GGGGAA", Output::OverBottom},
                           {"in place over the top", 6, {0, 0, 0}, "GGGGAA", Output::OverTop},
                           {"in place over a top 4 bytes off", 6, {0, 0, 4}, "AAAAAA", Output::OverTop},
                       });
}

// --- progress ---

// An image 6 pixels wide and 80 tall whose top-left pixel is (5, 10), every
// pixel the Normal pair of its depth.
template <class T>
simdprogress::Column<T> column(const NormalPair<T>& pair) {
    return simdprogress::Column<T>(blendSse2<T>, pair.bottom, pair.top, 6);
}

using Calls = std::vector<std::pair<int64_t, int64_t>>;

template <class T>
void expectReportsAfterEvery32ndRow(const NormalPair<T>& pair) {
    const Calls seventy = {{0, 70}, {32, 70}, {64, 70}};
    const struct {
        const char* name;
        Rect band;
        Calls calls;
    } cases[] = {
        {"70 rows", {5, 10, 11, 80}, seventy},
        {"33 rows", {5, 20, 11, 53}, {{0, 33}, {32, 33}}},
        {"1 row", {6, 40, 9, 41}, {{0, 1}}},
        {"no rows", {5, 30, 11, 30}, {}},
        {"y1 above y2", {5, 40, 11, 30}, {}},
        {"zero width, 70 rows", {7, 10, 7, 80}, seventy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << ", " << sizeof(T) * 8 << "-bit channels");
        simdprogress::Column<T> image = column(pair);
        blendtest::RecordedProgress progress;
        EXPECT_TRUE(image.blend(c.band, progress));
        EXPECT_EQ(progress.calls, c.calls);
        for (int32_t y = image.y1; y < image.y1 + image.h; ++y) {
            if (y < c.band.y1 || y >= c.band.y2 || c.band.x1 == c.band.x2) {
                EXPECT_FALSE(image.rowWritten(y)) << "row " << y;
                continue;
            }
            for (int32_t x = c.band.x1; x < c.band.x2; ++x)
                EXPECT_EQ(image.at(x, y), pair.want) << "pixel (" << x << ", " << y << ")";
        }
    }
}

TEST(Sse2Frame, ReportsAfterEvery32ndRowOfTheBand) {
    expectReportsAfterEvery32ndRow(kFloatNormal);
    expectReportsAfterEvery32ndRow(kWordNormal);
}

// A band of 40 rows reports after its rows 0 and 32: a stop on the nth
// report leaves those rows and all before them written, the rest untouched.
template <class E, class T>
void expectStopKeepsTheFinishedRows(const NormalPair<T>& pair) {
    const Rect band{5, 10, 11, 50};
    for (int report : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "stop at report " << report << ", " << sizeof(T) * 8 << "-bit channels");
        simdprogress::Column<T> image = column(pair);
        simdprogress::StopOnReport<E> progress(report);
        EXPECT_THROW(image.blend(band, progress), E);
        const int32_t lastWritten = band.y1 + 32 * (report - 1);
        for (int32_t y = band.y1; y < band.y2; ++y) {
            if (y > lastWritten) {
                EXPECT_FALSE(image.rowWritten(y)) << "row " << y;
                continue;
            }
            for (int32_t x = band.x1; x < band.x2; ++x)
                EXPECT_EQ(image.at(x, y), pair.want) << "pixel (" << x << ", " << y << ")";
        }
    }
}

TEST(Sse2Frame, AStopFromProgressKeepsTheFinishedRowsAndLeavesTheRest) {
    expectStopKeepsTheFinishedRows<ZQ::Interrupted>(kFloatNormal);
    expectStopKeepsTheFinishedRows<ZQ::Interrupted>(kWordNormal);
    expectStopKeepsTheFinishedRows<simdprogress::Stop>(kFloatNormal);
    expectStopKeepsTheFinishedRows<simdprogress::Stop>(kWordNormal);
}

}  // namespace

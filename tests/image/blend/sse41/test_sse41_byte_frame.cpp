// The 8-bit kernel frame of the SSE4.1 build, on Normal: the composite to the
// byte in both forms of a pixel, the conversion back saturating results of
// any size, progress after every 32nd row, and a stop from the progress sink.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"
#include "tests/image/blend/simd/ProgressChecks.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse41;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

const std::vector<Case<uint8_t>> kNormalExamples = {
    {"half-transparent white over opaque black", M::Normal, {0, 0, 0, 255}, {255, 255, 255, 128}, 1,
     {128, 128, 128, 255}},
    // 127.5, 0.5 and 1.5 go to the even neighbour.
    {"exact halves", M::Normal, {0, 0, 0, 255}, {255, 1, 3, 255}, 0.5f, {128, 0, 2, 255}},
    {"two half alphas", M::Normal, {255, 0, 0, 128}, {0, 0, 255, 128}, 1, {85, 0, 170, 192}},
    {"transparent top", M::Normal, {200, 100, 50, 128}, {10, 250, 128, 0}, 1, {200, 100, 50, 128}},
    {"opacity 0", M::Normal, {200, 100, 50, 128}, {10, 250, 128, 255}, 0, {200, 100, 50, 128}},
    {"opaque top", M::Normal, {200, 100, 50, 128}, {10, 250, 128, 255}, 1, {10, 250, 128, 255}},
    {"transparent bottom", M::Normal, {200, 100, 50, 0}, {10, 250, 128, 77}, 1, {10, 250, 128, 77}},
    {"both alphas 0", M::Normal, {200, 100, 50, 0}, {10, 250, 128, 0}, 1, {200, 100, 50, 0}},
};

TEST(Sse41ByteFrame, NormalWorkedExamplesOnBothPaths) { expectEachPath<uint8_t>(blendSse41<uint8_t>, kNormalExamples); }

// The examples that share an opacity side by side in one row, grouped and
// alone: each lane of a four-pixel group keeps to its own pixel.
TEST(Sse41ByteFrame, PixelsOfOneGroupDoNotMix) {
    for (float op : {0.0f, 0.5f, 1.0f}) {
        std::vector<BPx> bottom, top, want;
        for (const Case<uint8_t>& e : kNormalExamples)
            if (e.op == op) bottom.push_back(e.bottom), top.push_back(e.top), want.push_back(e.body);
        for (size_t output : {0, 1, 4}) {
            SCOPED_TRACE(testing::Message() << "op " << op << ", output shifted " << output << " bytes");
            const std::vector<BPx> got = blendRow(blendSse41<uint8_t>, 0, bottom, top, op, ImageShifts{output, 0, 0});
            for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(pixelMatches(got[i], want[i])) << "pixel " << i;
        }
    }
}

// 256 pixels that run every byte value through each channel.
std::vector<BPx> sweep(unsigned seed) {
    std::vector<BPx> row(256);
    for (unsigned v = 0; v < 256; ++v)
        row[v] = {uint8_t(v), uint8_t(255 - v), uint8_t(v * seed), uint8_t((v * 7 + seed) % 256)};
    return row;
}

// A top of no weight leaves every bottom as it is, an opaque top replaces
// it, and over an empty bottom the top's colour and alpha come through.
TEST(Sse41ByteFrame, NormalKeepsOrReplacesEveryPixelExactly) {
    const std::vector<BPx> bottoms = sweep(3), tops = sweep(5);
    const auto with = [](std::vector<BPx> row, int channel, uint8_t value) {
        for (BPx& p : row) p[size_t(channel)] = value;
        return row;
    };
    std::vector<BPx> visible = tops;
    for (BPx& p : visible) p[3] = std::max<uint8_t>(p[3], 1);
    const struct {
        const char* name;
        std::vector<BPx> bottom, top;
        float op;
        std::vector<BPx> want;
    } cases[] = {
        {"transparent top", bottoms, with(tops, 3, 0), 1, bottoms},
        {"opacity 0", bottoms, tops, 0, bottoms},
        {"opaque top", bottoms, with(tops, 3, 255), 1, with(tops, 3, 255)},
        {"transparent bottom", with(bottoms, 3, 0), visible, 1, visible},
    };
    for (const auto& c : cases)
        for (size_t output : {0, 1, 4}) {
            SCOPED_TRACE(testing::Message() << c.name << ", output shifted " << output << " bytes");
            const std::vector<BPx> got =
                blendRow(blendSse41<uint8_t>, 0, c.bottom, c.top, c.op, ImageShifts{output, 0, 0});
            int reported = 0;
            for (size_t i = 0; i < got.size() && reported < 5; ++i)
                if (!samePixel(got[i], c.want[i])) {
                    ++reported;
                    ADD_FAILURE() << "bottom " << text(c.bottom[i]) << ", top " << text(c.top[i]) << ": "
                                  << pixelMatches(got[i], c.want[i]).message();
                }
        }
}

// Results far outside 0..255 store 255 above and 0 below, even where the
// scaled value leaves the 32-bit range; a result that is not a number
// stores 0. Over an opaque bottom and an opaque top, Aout = (1 + op) - op.
TEST(Sse41ByteFrame, TheConversionSaturatesWhateverTheSize) {
    const BPx bottom{0, 255, 7, 255}, top{255, 0, 7, 255};
    expectEachPath<uint8_t>(blendSse41<uint8_t>, {
        // Aout = 1 and k = op: red 1e6 (2.55e8 once scaled), green -1e6 + 1.
        {"opacity 1e6", M::Normal, bottom, top, 1e6f, {255, 0, 7, 255}},
        // Red reaches 2.55e9 once scaled, beyond the 32-bit range.
        {"opacity 1e7", M::Normal, bottom, top, 1e7f, {255, 0, 7, 255}},
        // 1 + 1e30 rounds to 1e30: Aout = 0, so k = At' = 1e30.
        {"opacity 1e30", M::Normal, bottom, top, 1e30f, {255, 0, 7, 0}},
        // Aout = 1 and k = -1: red -1, green 2.
        {"opacity -1", M::Normal, bottom, top, -1, {0, 255, 7, 255}},
        // Aout = inf - inf, not a number, so k = inf: red inf, green -inf,
        // blue 0 x inf; the alpha not a number either.
        {"infinite opacity", M::Normal, bottom, top, kInfinity, {255, 0, 0, 0}},
        {"opacity not a number", M::Normal, {10, 20, 30, 40}, {50, 60, 70, 80}, kNaN, {0, 0, 0, 0}},
        // Over an empty bottom k = 1: the top's colour, the alpha 1e6 x 255.
        {"opacity 1e6 over an empty bottom", M::Normal, {0, 0, 0, 0}, {10, 20, 30, 255}, 1e6f, {10, 20, 30, 255}},
        // Add's blend value unclamped: red 2 x 255 before saturation.
        {"Add above white", M::Add, {128, 200, 100, 255}, {128, 100, 200, 255}, 1, {255, 255, 255, 255}},
        // 1 + 1e8 rounds to 1e8: Aout = 0 and k = 1e8; red about 1e10 once scaled.
        {"Add at opacity 1e8", M::Add, {200, 0, 0, 255}, {100, 0, 0, 255}, 1e8f, {255, 0, 0, 0}},
        {"Divide of white by 1", M::Divide, {255, 255, 0, 255}, {1, 0, 1, 255}, 1, {255, 0, 0, 255}},
        // The same at k = 1e7: red about 6.5e11 once scaled, green -2.5e9.
        {"Divide of white by 1 at opacity 1e7", M::Divide, {255, 255, 0, 255}, {1, 0, 1, 255}, 1e7f,
         {255, 0, 0, 255}},
        // A tiny At' over an empty bottom: Ct / Aout about 2e10 once scaled.
        {"PremultipliedOver at opacity 1e-8", M::PremultipliedOver, {0, 0, 0, 0}, {200, 100, 50, 255}, 1e-8f,
         {255, 255, 255, 0}},
        {"AlphaMask at opacity 2", M::AlphaMask, {10, 20, 30, 255}, {40, 50, 60, 255}, 2, {10, 20, 30, 255}},
        {"InverseAlphaMask at opacity 2", M::InverseAlphaMask, {10, 20, 30, 255}, {40, 50, 60, 255}, 2,
         {10, 20, 30, 0}},
    });
}

// --- progress ---

// The rows of 12 bytes of the column start at every alignment in turn.
const BPx kColumnBottom{64, 128, 192, 255}, kColumnTop{192, 128, 64, 128};

TEST(Sse41ByteFrame, ReportsAfterEvery32ndRowOfTheBand) {
    simdprogress::expectReports<uint8_t>(blendSse41<uint8_t>, kColumnBottom, kColumnTop, {
        {"1 row", {6, 20, 8, 21}, {{0, 1}}},
        {"32 rows", {5, 10, 8, 42}, {{0, 32}}},
        {"33 rows", {5, 10, 8, 43}, {{0, 33}, {32, 33}}},
        {"65 rows starting at row 15", {5, 15, 8, 80}, {{0, 65}, {32, 65}, {64, 65}}},
        {"no rows", {5, 30, 8, 30}, {}},
        {"no columns, 33 rows", {6, 10, 6, 43}, {{0, 33}, {32, 33}}},
    });
}

TEST(Sse41ByteFrame, AStopFromProgressKeepsTheFinishedRowsAndLeavesTheRest) {
    simdprogress::expectStopsPassThrough<uint8_t>(blendSse41<uint8_t>, kColumnBottom, kColumnTop);
}

}  // namespace

// The float kernel frame of the SSE4.1 build, on Normal: the composite to
// the last bit in both forms of a pixel, progress after every 32nd row, and
// a stop from the progress sink.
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

const float kBelowOne = fromBits(0x3F7FFFFF);       // 0.99999994
const float kAboveOne = fromBits(0x3F800001);       // 1.0000001
const float kAboveHalf = fromBits(0x3F000001);      // 0.5 × 1.0000001
const float kTwoThirds = fromBits(0x3F2AAAAB);      // 2/3 rounded to single precision
const float kPointThree = fromBits(0x3E99999A);     // 0.3

const std::vector<Case<float>> kExamples = {
    {"opaque top over an opaque black bottom", M::Normal, {0, 0, 0, 1}, {0.3f, 0.7f, 0.9f, 1}, 1,
     {0.3f, 0.7f, 0.9f, 1}},
    {"opaque top over a transparent bottom", M::Normal, {0, 0, 0, 0}, {0.3f, 0.7f, 0.9f, 1}, 1, {0.3f, 0.7f, 0.9f, 1}},
    // The union alpha is rounded, not forced to 1, and k lands above 1.
    {"bottom alpha 0.3 under an opaque top", M::Normal, {0, 0, 0, kPointThree}, {1, 0.5f, 0, 1}, 1,
     {kAboveOne, kAboveHalf, 0, kBelowOne}},
    {"opacity 0", M::Normal, {0.2f, 0.4f, 0.6f, 0.7f}, {0.9f, 0.1f, 0.5f, 1}, 0, {0.2f, 0.4f, 0.6f, 0.7f}},
    {"transparent top", M::Normal, {0.2f, 0.4f, 0.6f, 0.7f}, {0.9f, 0.1f, 0.5f, 0}, 1, {0.2f, 0.4f, 0.6f, 0.7f}},
    {"both alphas 0", M::Normal, {0.2f, 0.4f, 0.6f, 0}, {0.9f, 0.1f, 0.5f, 0}, 1, {0.2f, 0.4f, 0.6f, 0}},
    {"transparent bottom, At' 0.25", M::Normal, {0, 0, 0, 0}, {0.3f, 0.6f, 0.9f, 0.5f}, 0.5f,
     {0.3f, 0.6f, 0.9f, 0.25f}},
    {"Ab 0.5, At' 0.5 by opacity", M::Normal, {0, 0, 0, 0.5f}, {0.75f, 1, 0, 1}, 0.5f, {0.5f, kTwoThirds, 0, 0.75f}},
    {"Ab 0.5, At' 0.5 by alpha", M::Normal, {0, 0, 0, 0.5f}, {0.75f, 1, 0, 0.5f}, 1, {0.5f, kTwoThirds, 0, 0.75f}},
    {"top colours outside [0, 1]", M::Normal, {0, 0, 0, 0}, {2, -0.5f, 3, 1}, 1, {2, -0.5f, 3, 1}},
    {"bottom alpha 2", M::Normal, {0, 0, 0, 2}, {0.3f, 0.6f, 0.9f, 1}, 1, {0.3f, 0.6f, 0.9f, 1}},
    // Aout is not a number, so k falls back to At'.
    {"bottom alpha not a number", M::Normal, {0.25f, 0.5f, 0, kNaN}, {0.75f, 1, 1, 0.5f}, 1, {0.5f, 0.75f, 0.5f, kNaN}},
};

TEST(Sse41FloatFrame, NormalWorkedExamplesToTheLastBit) { expectEachPath<float>(blendSse41<float>, kExamples); }

// The examples that share an opacity side by side in one row: each lane of a
// four-pixel group keeps to its own pixel, a not-a-number one included.
TEST(Sse41FloatFrame, PixelsOfOneGroupDoNotMix) {
    for (float op : {0.0f, 0.5f, 1.0f}) {
        std::vector<FPx> bottom, top, want;
        for (const Case<float>& e : kExamples)
            if (e.op == op) bottom.push_back(e.bottom), top.push_back(e.top), want.push_back(e.body);
        for (size_t output : {size_t(0), size_t(4)}) {
            SCOPED_TRACE(testing::Message() << "op " << op << ", output shifted " << output << " bytes");
            const std::vector<FPx> got = blendRow(blendSse41<float>, 0, bottom, top, op, ImageShifts{output, 0, 0});
            for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(pixelMatches(got[i], want[i])) << "pixel " << i;
        }
    }
}

// --- progress ---

const FPx kColumnBottom{0.25f, 0.5f, 0.75f, 1}, kColumnTop{0.75f, 0.5f, 0.25f, 0.5f};

TEST(Sse41FloatFrame, ReportsAfterEvery32ndRowOfTheBand) {
    simdprogress::expectReports<float>(blendSse41<float>, kColumnBottom, kColumnTop, {
        {"33 rows", {5, 10, 8, 43}, {{0, 33}, {32, 33}}},
        {"32 rows", {5, 10, 8, 42}, {{0, 32}}},
        {"1 row", {6, 20, 8, 21}, {{0, 1}}},
        {"65 rows starting at row 15", {5, 15, 8, 80}, {{0, 65}, {32, 65}, {64, 65}}},
        {"no rows", {5, 30, 8, 30}, {}},
        {"no columns, 33 rows", {6, 10, 6, 43}, {{0, 33}, {32, 33}}},
    });
}

TEST(Sse41FloatFrame, AStopFromProgressKeepsTheFinishedRowsAndLeavesTheRest) {
    simdprogress::expectStopsPassThrough<float>(blendSse41<float>, kColumnBottom, kColumnTop);
}

}  // namespace

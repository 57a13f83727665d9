// The SSE2 build's frame at every depth: every mode over layouts that move
// pixels between the alignment head, the groups of four and the tail, each
// pixel its own path's result with nothing outside the band touched; and
// progress after every 32nd row, with stops passed through.
#include <cstdint>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/LayoutChecks.h"
#include "tests/image/blend/simd/ProgressChecks.h"

namespace {

using ZQ::Image::blendSse2;

TEST(Sse2Layouts, FloatPixelsTakeTheirOwnPathsResultInAnyLayout) {
    simdlayout::expectEveryLayout<float>(blendSse2<float>);
}

TEST(Sse2Layouts, BytePixelsTakeTheirOwnPathsResultInAnyLayout) {
    simdlayout::expectEveryLayout<uint8_t>(blendSse2<uint8_t>);
}

TEST(Sse2Layouts, WordPixelsTakeTheirOwnPathsResultInAnyLayout) {
    simdlayout::expectEveryLayout<uint16_t>(blendSse2<uint16_t>);
}

TEST(Sse2Layouts, ReportsAfterEvery32ndRowAtEveryDepth) {
    simdprogress::expectReportsAfterEvery32ndRow<float>(blendSse2<float>);
    simdprogress::expectReportsAfterEvery32ndRow<uint8_t>(blendSse2<uint8_t>);
    simdprogress::expectReportsAfterEvery32ndRow<uint16_t>(blendSse2<uint16_t>);
}

TEST(Sse2Layouts, AStopFromProgressKeepsTheFinishedRowsAtEveryDepth) {
    simdprogress::expectStopsPassThrough<float>(blendSse2<float>);
    simdprogress::expectStopsPassThrough<uint8_t>(blendSse2<uint8_t>);
    simdprogress::expectStopsPassThrough<uint16_t>(blendSse2<uint16_t>);
}

}  // namespace

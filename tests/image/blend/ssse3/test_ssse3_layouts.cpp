// The SSSE3 build's frame at every depth: every mode over layouts that move
// pixels between the alignment head, the groups of four and the tail, each
// pixel its own path's result with nothing outside the band touched; and
// progress after every 32nd row, with stops passed through.
#include <cstdint>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/LayoutChecks.h"
#include "tests/image/blend/simd/ProgressChecks.h"

namespace {

using ZQ::Image::blendSsse3;

TEST(Ssse3Layouts, FloatPixelsTakeTheirOwnPathsResultInAnyLayout) {
    simdlayout::expectEveryLayout<float>(blendSsse3<float>);
}

TEST(Ssse3Layouts, BytePixelsTakeTheirOwnPathsResultInAnyLayout) {
    simdlayout::expectEveryLayout<uint8_t>(blendSsse3<uint8_t>);
}

TEST(Ssse3Layouts, WordPixelsTakeTheirOwnPathsResultInAnyLayout) {
    simdlayout::expectEveryLayout<uint16_t>(blendSsse3<uint16_t>);
}

TEST(Ssse3Layouts, ReportsAfterEvery32ndRowAtEveryDepth) {
    simdprogress::expectReportsAfterEvery32ndRow<float>(blendSsse3<float>);
    simdprogress::expectReportsAfterEvery32ndRow<uint8_t>(blendSsse3<uint8_t>);
    simdprogress::expectReportsAfterEvery32ndRow<uint16_t>(blendSsse3<uint16_t>);
}

TEST(Ssse3Layouts, AStopFromProgressKeepsTheFinishedRowsAtEveryDepth) {
    simdprogress::expectStopsPassThrough<float>(blendSsse3<float>);
    simdprogress::expectStopsPassThrough<uint8_t>(blendSsse3<uint8_t>);
    simdprogress::expectStopsPassThrough<uint16_t>(blendSsse3<uint16_t>);
}

}  // namespace

// Every float mode of the SSE4.1 build over image layouts that send pixels
// through the four-pixel loop, the alignment head and the tail: widths around
// a group of four, images off the 16-byte grid, rows whose alignment
// alternates, rows stored bottom-up, bounds larger than the band and output
// in place over either input. Each pixel must be what its path (group of
// four or alone) gives it, and nothing outside the band may change.
#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/LayoutChecks.h"

namespace {

TEST(Sse41FloatLayouts, EveryModeGivesEachPixelItsOwnResultInAnyLayout) {
    simdlayout::expectEveryLayout<float>(ZQ::Image::blendSse41<float>);
}

}  // namespace

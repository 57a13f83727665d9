// Every 8-bit mode of the SSE4.1 build over image layouts that send pixels
// through the alignment head, the four-pixel loop and the tail: widths around
// a group of four, images off the 16-byte grid by any number of bytes, rows
// whose alignment changes, rows stored bottom-up, bounds larger than the band
// and output in place over either input. Each pixel must be what its path
// (group of four or alone) gives it, and nothing outside the band may change.
// In the modes whose single pixels run the lane formula the path makes no
// difference; in the others the two paths stay within one unit.
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/LayoutChecks.h"
#include "tests/image/blend/simd/RandomPixels.h"
#include "tests/image/blend/simd/Rows.h"

namespace {

using namespace simdtest;
using simdlayout::lanesAlone;
using ZQ::Image::blendSse41;

// Where the two paths may part by more than one unit: DarkerColor and
// LighterColor when the lumas tie (the loop's rounded luma difference can
// fall either side of 0), and the grey colours that SetLum turns into not a
// number in the loop of Saturation, Color and Luminosity, which store black.
bool pathsMayPart(int32_t mode, const BPx& bottom, const BPx& top, const BPx& grouped) {
    if (mode == 6 || mode == 13) {
        const int dR = top[0] - bottom[0], dG = top[1] - bottom[1], dB = top[2] - bottom[2];
        return 30 * dR + 59 * dG + 11 * dB == 0;
    }
    if (mode >= 27 && mode <= 29) return grouped[0] == 0 && grouped[1] == 0 && grouped[2] == 0;
    return false;
}

TEST(Sse41ByteLayouts, EveryModeGivesEachPixelItsPathsResultInAnyLayout) {
    simdlayout::expectEveryLayout<uint8_t>(blendSse41<uint8_t>);
}

// The same pixels, the parting pairs among them, in groups of four (an
// aligned row, no tail) and alone (an output off the 4-byte grid): the same
// bytes in the lane-style modes, at most one unit apart in any channel in the
// others.
TEST(Sse41ByteLayouts, APixelAloneAgreesWithItsFourPixelResult) {
    constexpr size_t kPixels = 1024;
    std::mt19937 random(101);
    std::vector<BPx> bottom = randomRow<uint8_t>(kPixels, random), top = randomRow<uint8_t>(kPixels, random);
    const std::vector<std::array<BPx, 2>> parting = simdlayout::Depth<uint8_t>::partingPairs();
    for (size_t i = 0; i < parting.size(); ++i) bottom[i] = parting[i][0], top[i] = parting[i][1];
    for (int32_t mode = 0; mode <= 41; ++mode)
        for (float op : {0.0f, 0.3f, 0.5f, 1.0f}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", op " << op);
            const std::vector<BPx> grouped = blendRow(blendSse41<uint8_t>, mode, bottom, top, op, ImageShifts{0, 0, 0});
            const std::vector<BPx> alone = blendRow(blendSse41<uint8_t>, mode, bottom, top, op, ImageShifts{1, 0, 0});
            const int allowed = lanesAlone(mode) ? 0 : 1;
            int reported = 0;
            for (size_t i = 0; i < kPixels && reported < 5; ++i)
                if (channelGap(alone[i], grouped[i]) > allowed &&
                    !pathsMayPart(mode, bottom[i], top[i], grouped[i])) {
                    ++reported;
                    ADD_FAILURE() << "pixel " << i << ": bottom " << text(bottom[i]) << ", top " << text(top[i])
                                  << "\n  alone   " << text(alone[i]) << "\n  grouped " << text(grouped[i]);
                }
        }
}

}  // namespace

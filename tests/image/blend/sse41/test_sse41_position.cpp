// A pixel's result must not depend on where it lies in a row: in the modes
// whose single pixels run the lane formula, or scalar steps in the same
// order, a pixel computed alone equals the same pixel computed in a group of
// four, colour and alpha, to the last bit.
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "tests/image/blend/simd/RandomPixels.h"
#include "tests/image/blend/simd/Rows.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse41;

// Modes 1 and 8 compute single pixels inline in the lanes' order, 30 and 32
// move the colour and form the alpha alike, 34 agrees wherever Ab + At' is a
// number and 35 wherever Aout > 0 or At' = 0: always, on pixels in [0, 1].
const int32_t kModesAgreeingAlone[] = {0,  1,  2,  3,  4,  5,  7,  8,  9,  10, 11, 12, 14, 16, 17, 18,
                                       19, 20, 21, 22, 23, 24, 25, 30, 32, 34, 35, 36, 37, 38, 39, 40, 41};

TEST(Sse41FloatPosition, APixelAloneEqualsItsFourPixelResult) {
    constexpr size_t kPixels = 256;  // whole groups of four, no tail
    std::mt19937 random(101);
    const std::vector<FPx> bottom = randomRow<float>(kPixels, random), top = randomRow<float>(kPixels, random);
    for (int32_t mode : kModesAgreeingAlone)
        for (float op : {0.0f, 0.5f, 1.0f}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", op " << op);
            const std::vector<FPx> grouped = blendRow(blendSse41<float>, mode, bottom, top, op, ImageShifts{0, 0, 0});
            const std::vector<FPx> alone = blendRow(blendSse41<float>, mode, bottom, top, op, ImageShifts{4, 0, 0});
            int reported = 0;
            for (size_t i = 0; i < kPixels && reported < 5; ++i)
                if (!samePixel(alone[i], grouped[i])) {
                    ++reported;
                    ADD_FAILURE() << "pixel " << i << ": bottom " << text(bottom[i]) << ", top "
                                  << text(top[i]) << "\n  alone   " << text(alone[i]) << "\n  grouped "
                                  << text(grouped[i]);
                }
        }
}

}  // namespace

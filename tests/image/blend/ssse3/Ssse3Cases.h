// Worked pixels through the SSSE3 entry, float and 16-bit: each case is
// checked on the four-pixel body and on the pixel computed alone, against
// one result, or one per path where the two paths part.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendMode.h"
#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/sse41/FloatBlendCases.h"
#include "tests/image/blend/sse41/SimdBlendSupport.h"
#include "tests/image/blend/sse41/WordModeCases.h"

namespace ssse3test {

using M = ZQ::Image::BlendMode;
using FPx = simdtest::Px<float>;
using WPx = simdtest::Px<uint16_t>;
using wordtest::WordCase;

inline FPx floatBody(M mode, const FPx& bottom, const FPx& top, float op) {
    return simdtest::fourPixelBody<float>(ZQ::Image::blendSsse3<float>, int32_t(mode), bottom, top, op);
}

inline FPx floatAlone(M mode, const FPx& bottom, const FPx& top, float op) {
    return simdtest::singlePixel<float>(ZQ::Image::blendSsse3<float>, int32_t(mode), bottom, top, op);
}

inline WPx wordBody(M mode, const WPx& bottom, const WPx& top, float op) {
    return simdtest::fourPixelBody<uint16_t>(ZQ::Image::blendSsse3<uint16_t>, int32_t(mode), bottom, top, op);
}

inline WPx wordAlone(M mode, const WPx& bottom, const WPx& top, float op) {
    return simdtest::singlePixel<uint16_t>(ZQ::Image::blendSsse3<uint16_t>, int32_t(mode), bottom, top, op);
}

struct FloatCase {
    std::string name;
    M mode;
    FPx bottom, top;
    float op;
    FPx body;                                 // a NaN channel stands for any NaN
    std::optional<FPx> alone = std::nullopt;  // where the pixel alone parts from the body
    float tolerance = 0.0f;                   // of the colour channels; 0: the same bits
};

inline void expectFloatCases(const std::vector<FloatCase>& cases) {
    for (const FloatCase& c : cases) {
        const FPx body = floatBody(c.mode, c.bottom, c.top, c.op);
        const FPx alone = floatAlone(c.mode, c.bottom, c.top, c.op);
        const FPx wantAlone = c.alone.value_or(c.body);
        for (int ch = 0; ch < 4; ++ch) {
            const float tolerance = ch == 3 ? 0.f : c.tolerance;
            EXPECT_TRUE(simdtest::matches(body[ch], c.body[ch], tolerance))
                << c.name << ": four-pixel body, channel " << ch;
            EXPECT_TRUE(simdtest::matches(alone[ch], wantAlone[ch], tolerance))
                << c.name << ": pixel alone, channel " << ch;
        }
    }
}

inline void expectWordCases(const std::vector<WordCase>& cases) {
    using wordtest::text;
    for (const WordCase& c : cases) {
        const std::string where = "mode " + std::to_string(int(c.mode)) + ", bottom " + text(c.bottom) + ", top " +
                                  text(c.top) + ", op " + std::to_string(c.op);
        EXPECT_EQ(text(wordBody(c.mode, c.bottom, c.top, c.op)), text(c.body)) << where << ": four-pixel body";
        EXPECT_EQ(text(wordAlone(c.mode, c.bottom, c.top, c.op)), text(c.alone.value_or(c.body)))
            << where << ": pixel alone";
    }
}

// One row through the 16-bit entry: output on the 16-byte grid (the
// four-pixel body, but for a tail), or 4 bytes off it (every pixel alone).
inline std::vector<WPx> blendWordRow(M mode, const std::vector<WPx>& bottom, const std::vector<WPx>& top, float op,
                                     bool pixelsAlone) {
    simdtest::ImageShifts shifts;
    shifts.output = pixelsAlone ? 4 : 0;
    return simdtest::blendShiftedRow<uint16_t>(ZQ::Image::blendSsse3<uint16_t>, int32_t(mode), bottom, top, op,
                                               shifts);
}

}  // namespace ssse3test

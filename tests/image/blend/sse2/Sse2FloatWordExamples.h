// Worked pixels through the SSE2 entry, float and 16-bit rows side by side
// in one table, each checked on the four-pixel body and on the pixel
// computed alone.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendMode.h"
#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/sse41/FloatPixels.h"
#include "tests/image/blend/sse41/SimdBlendSupport.h"

namespace sse2examples {

using M = ZQ::Image::BlendMode;
using FPx = simdtest::Px<float>;
using WPx = simdtest::Px<uint16_t>;

// Float pixels: the colour within `tolerance` where the worked figure is
// rounded (0: the same bits); the alpha always to the bit. A NaN channel
// stands for any NaN.
struct Floats {
    FPx bottom, top, body;
    std::optional<FPx> alone = std::nullopt;  // where the pixel alone differs
    float tolerance = 0.0f;
};

// 16-bit pixels, to the word.
struct Words {
    WPx bottom, top, body;
    std::optional<WPx> alone = std::nullopt;
};

struct Example {
    std::string name;
    M mode;
    float op;
    std::variant<Floats, Words> pixels;
};

inline FPx floatBody(int32_t mode, const FPx& bottom, const FPx& top, float op) {
    return simdtest::fourPixelBody<float>(ZQ::Image::blendSse2<float>, mode, bottom, top, op);
}

inline FPx floatAlone(int32_t mode, const FPx& bottom, const FPx& top, float op) {
    return simdtest::singlePixel<float>(ZQ::Image::blendSse2<float>, mode, bottom, top, op);
}

inline WPx wordBody(int32_t mode, const WPx& bottom, const WPx& top, float op) {
    return simdtest::fourPixelBody<uint16_t>(ZQ::Image::blendSse2<uint16_t>, mode, bottom, top, op);
}

inline WPx wordAlone(int32_t mode, const WPx& bottom, const WPx& top, float op) {
    return simdtest::singlePixel<uint16_t>(ZQ::Image::blendSse2<uint16_t>, mode, bottom, top, op);
}

inline std::string text(const WPx& p) {
    return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ", " +
           std::to_string(p[3]) + ")";
}

inline ::testing::AssertionResult near(const FPx& got, const FPx& want, float tolerance) {
    for (size_t c = 0; c < 4; ++c) {
        const bool exact = c == 3 || tolerance == 0.0f;
        const bool ok = std::isnan(want[c]) ? std::isnan(got[c])
                        : exact            ? simdtest::bitsOf(got[c]) == simdtest::bitsOf(want[c])
                                           : std::fabs(got[c] - want[c]) <= tolerance;
        if (!ok)
            return ::testing::AssertionFailure()
                   << "channel " << c << "\n  got  " << simdtest::describe(got) << "\n  want "
                   << simdtest::describe(want) << (exact ? " to the bit" : " within " + std::to_string(tolerance));
    }
    return ::testing::AssertionSuccess();
}

inline void expectPaths(M mode, float op, const Floats& p) {
    const int32_t m = int32_t(mode);
    EXPECT_TRUE(near(floatBody(m, p.bottom, p.top, op), p.body, p.tolerance)) << "four-pixel body";
    EXPECT_TRUE(near(floatAlone(m, p.bottom, p.top, op), p.alone.value_or(p.body), p.tolerance)) << "pixel alone";
}

inline void expectPaths(M mode, float op, const Words& p) {
    const int32_t m = int32_t(mode);
    EXPECT_EQ(text(wordBody(m, p.bottom, p.top, op)), text(p.body)) << "four-pixel body";
    EXPECT_EQ(text(wordAlone(m, p.bottom, p.top, op)), text(p.alone.value_or(p.body))) << "pixel alone";
}

inline void expectWorked(const std::vector<Example>& examples) {
    for (const Example& e : examples) {
        SCOPED_TRACE(testing::Message() << e.name << " (mode " << int(e.mode) << ", op " << e.op << ")");
        std::visit([&](const auto& pixels) { expectPaths(e.mode, e.op, pixels); }, e.pixels);
    }
}

// Opacity 0 keeps the bottom pixel as it is, in each mode given, at both
// depths.
inline std::vector<Example> opacityZeroKeepsTheBottom(const std::vector<M>& modes, const FPx& floatBottom,
                                                      const FPx& floatTop, const WPx& wordBottom,
                                                      const WPx& wordTop) {
    std::vector<Example> examples;
    for (M mode : modes) {
        examples.push_back(
            {"opacity 0 keeps the float bottom", mode, 0.0f, Floats{floatBottom, floatTop, floatBottom}});
        examples.push_back({"opacity 0 keeps the 16-bit bottom", mode, 0.0f, Words{wordBottom, wordTop, wordBottom}});
    }
    return examples;
}

}  // namespace sse2examples

// 16-bit pixels through the SSE4.1 entry: worked pixels on the four-pixel
// body and alone, and rows of opaque pairs on either path.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SimdBlendSupport.h"
#include "image/blend/BlendMode.h"

namespace wordtest {

using M = ZQ::Image::BlendMode;
using WPx = simdtest::Px<uint16_t>;

inline std::string text(const WPx& p) {
    return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ", " +
           std::to_string(p[3]) + ")";
}

struct WordCase {
    M mode;
    WPx bottom, top;
    float op;
    WPx body;                                 // the four-pixel body's words
    std::optional<WPx> alone = std::nullopt;  // a pixel alone's, where they differ
};

inline WPx body(M mode, const WPx& bottom, const WPx& top, float op) {
    return simdtest::fourPixelBody<uint16_t>(ZQ::Image::blendSse41<uint16_t>, int32_t(mode), bottom, top, op);
}

inline WPx alone(M mode, const WPx& bottom, const WPx& top, float op) {
    return simdtest::singlePixel<uint16_t>(ZQ::Image::blendSse41<uint16_t>, int32_t(mode), bottom, top, op);
}

// Each path against its own words; one set of words binds both.
inline void expectEachPath(const std::vector<WordCase>& cases) {
    for (const WordCase& c : cases) {
        const std::string where = "mode " + std::to_string(int(c.mode)) + ", bottom " + text(c.bottom) + ", top " +
                                  text(c.top) + ", op " + std::to_string(c.op);
        EXPECT_EQ(text(body(c.mode, c.bottom, c.top, c.op)), text(c.body)) << where << ": four-pixel body";
        EXPECT_EQ(text(alone(c.mode, c.bottom, c.top, c.op)), text(c.alone.value_or(c.body)))
            << where << ": pixel alone";
    }
}

// Top alpha 0 or opacity 0 keep the bottom; a transparent bottom under a
// top at opacity 1 gives the top; both transparent keep the bottom.
inline std::vector<WordCase> zeroWeightCases(const std::vector<M>& modes, const WPx& bottom, const WPx& top) {
    const WPx clearTop{top[0], top[1], top[2], 0}, clearBottom{bottom[0], bottom[1], bottom[2], 0};
    std::vector<WordCase> cases;
    for (M mode : modes) {
        cases.push_back({mode, bottom, clearTop, 1, bottom});
        cases.push_back({mode, bottom, clearTop, 0.5f, bottom});
        cases.push_back({mode, bottom, top, 0, bottom});
        cases.push_back({mode, clearBottom, top, 1, top});
        cases.push_back({mode, clearBottom, clearTop, 1, clearBottom});
    }
    return cases;
}

// One row through the entry: output on the 16-byte grid puts the row in the
// four-pixel body (but for a tail of up to three), output 4 bytes off it
// makes every pixel a pixel alone.
inline std::vector<WPx> blendRow(M mode, const std::vector<WPx>& bottom, const std::vector<WPx>& top,
                                 bool pixelsAlone, float op = 1.0f) {
    const size_t n = bottom.size();
    simdtest::AlignedRow<uint16_t> b(n), t(n), out(n, pixelsAlone ? 4 : 0);
    for (size_t i = 0; i < n; ++i) b.set(i, bottom[i]), t.set(i, top[i]);
    blendtest::NoProgress progress;
    const int32_t w = int32_t(n);
    EXPECT_TRUE(ZQ::Image::blendSse41<uint16_t>(out.view(w), b.view(w), t.view(w), ZQ::Image::Rect{0, 0, w, 1},
                                                progress, int32_t(mode), op));
    std::vector<WPx> result(n);
    for (size_t i = 0; i < n; ++i) result[i] = out.at(i);
    return result;
}

// Opaque pixels at opacity 1, on both paths: every bottom value 0..65535
// under each top value, in every colour channel (each channel walks the
// bottoms in its own order); `check` answers whether a channel's result is
// owed for (bottom, top) and stops after a few reported faults.
template <class Check>
void expectOpaquePairs(M mode, const std::vector<int>& tops, Check check) {
    constexpr int kValues = 65536;
    for (bool pixelsAlone : {false, true}) {
        int failures = 0;
        for (int t : tops) {
            std::vector<WPx> bottom(kValues), top(kValues, WPx{uint16_t(t), uint16_t(t), uint16_t(t), 65535});
            for (int b = 0; b < kValues; ++b)
                bottom[size_t(b)] = {uint16_t(b), uint16_t(65535 - b), uint16_t(b ^ 0x5A5A), 65535};
            const std::vector<WPx> got = blendRow(mode, bottom, top, pixelsAlone);
            for (int b = 0; b < kValues && failures < 8; ++b) {
                for (size_t c = 0; c < 3; ++c) {
                    const int cb = bottom[size_t(b)][c], have = got[size_t(b)][c];
                    if (check(cb, t, have)) continue;
                    ADD_FAILURE() << "mode " << int(mode) << (pixelsAlone ? ", pixel alone" : ", four-pixel body")
                                  << ": bottom " << cb << " under top " << t << " gives " << have;
                    ++failures;
                }
                if (got[size_t(b)][3] != 65535) {
                    ADD_FAILURE() << "mode " << int(mode) << ": opaque pair gives alpha " << got[size_t(b)][3];
                    ++failures;
                }
            }
        }
    }
}

}  // namespace wordtest

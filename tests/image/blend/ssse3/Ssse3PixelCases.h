// Pixels through the SSSE3 entry at 8 and 16 bits: worked pixels checked in
// the four-pixel body and alone, and rows laid out so that the same pixel
// passes through the head, the four-pixel groups and the tail.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendMode.h"
#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/BlendTestSupport.h"
#include "tests/image/blend/sse41/SimdBlendSupport.h"

namespace ssse3pixels {

using M = ZQ::Image::BlendMode;
template <class T>
using Px = simdtest::Px<T>;
using BPx = Px<uint8_t>;
using WPx = Px<uint16_t>;

template <class T>
std::string text(const Px<T>& p) {
    return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ", " +
           std::to_string(p[3]) + ")";
}

inline float fromBits(uint32_t bits) {
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

template <class T>
struct PixelCase {
    M mode;
    Px<T> bottom, top;
    float op;
    Px<T> body;                                  // the four-pixel body's channels
    std::optional<Px<T>> alone = std::nullopt;   // a pixel alone's, where they differ
};
using ByteCase = PixelCase<uint8_t>;
using WordCase = PixelCase<uint16_t>;

template <class T>
Px<T> body(M mode, const Px<T>& bottom, const Px<T>& top, float op) {
    return simdtest::fourPixelBody<T>(ZQ::Image::blendSsse3<T>, int32_t(mode), bottom, top, op);
}

template <class T>
Px<T> alone(M mode, const Px<T>& bottom, const Px<T>& top, float op) {
    return simdtest::singlePixel<T>(ZQ::Image::blendSsse3<T>, int32_t(mode), bottom, top, op);
}

template <class T>
std::string where(M mode, const Px<T>& bottom, const Px<T>& top, float op) {
    return "mode " + std::to_string(int(mode)) + ", bottom " + text(bottom) + ", top " + text(top) + ", op " +
           std::to_string(op);
}

template <class T>
void expectEachPath(const std::vector<PixelCase<T>>& cases) {
    for (const PixelCase<T>& c : cases) {
        const std::string at = where(c.mode, c.bottom, c.top, c.op);
        EXPECT_EQ(text(body(c.mode, c.bottom, c.top, c.op)), text(c.body)) << at << ": four-pixel body";
        EXPECT_EQ(text(alone(c.mode, c.bottom, c.top, c.op)), text(c.alone.value_or(c.body))) << at << ": pixel alone";
    }
}

inline void expectBytes(const std::vector<ByteCase>& cases) { expectEachPath(cases); }
inline void expectWords(const std::vector<WordCase>& cases) { expectEachPath(cases); }

// Top alpha 0 or opacity 0 leave the bottom pixel as it is, all four channels.
template <class T>
std::vector<PixelCase<T>> bottomKeptCases(const std::vector<M>& modes, const Px<T>& bottom, const Px<T>& top) {
    const Px<T> clearTop{top[0], top[1], top[2], 0};
    std::vector<PixelCase<T>> cases;
    for (M mode : modes) {
        cases.push_back({mode, bottom, top, 0, bottom});
        cases.push_back({mode, bottom, clearTop, 1, bottom});
        cases.push_back({mode, bottom, clearTop, 0.5f, bottom});
    }
    return cases;
}

// A row of `n` equal pairs at byte offsets that send its pixels through the
// head, the groups and the tail (output on the grid, one or three pixels off
// it, off the pixel grid altogether; sources off the grid): every pixel of
// every layout must be `want`.
template <class T>
void expectEveryPosition(M mode, const Px<T>& bottom, const Px<T>& top, float op, const Px<T>& want,
                         size_t n = 11) {
    const size_t p = sizeof(Px<T>);
    const simdtest::ImageShifts layouts[] = {
        {0, 0, 0}, {p, 0, 0}, {16 - p, 0, 0}, {sizeof(T) == 1 ? 1u : 4u, 0, 0}, {0, p, 16 - p}, {p, 8, 4}};
    const std::vector<Px<T>> bottoms(n, bottom), tops(n, top);
    for (const simdtest::ImageShifts& s : layouts) {
        const std::vector<Px<T>> got =
            simdtest::blendShiftedRow<T>(ZQ::Image::blendSsse3<T>, int32_t(mode), bottoms, tops, op, s);
        for (size_t i = 0; i < n; ++i)
            EXPECT_EQ(text(got[i]), text(want)) << where(mode, bottom, top, op) << ": pixel " << i << " of " << n
                                                << ", output/bottom/top " << s.output << "/" << s.bottom << "/"
                                                << s.top << " bytes off the grid";
    }
}

}  // namespace ssse3pixels

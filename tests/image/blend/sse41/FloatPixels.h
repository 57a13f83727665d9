// Float pixels for the SSE4.1 entry's tests: compared to the last bit (any
// NaN matches any NaN, a payload being no result; -0 and +0 differ), drawn
// at random, and blended a row at a time at chosen byte offsets.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/image/blend/BlendTestSupport.h"
#include "tests/image/blend/sse41/SimdBlendSupport.h"

namespace simdtest {

using FPx = blendtest::Px<float>;

inline uint32_t bitsOf(float v) {
    uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

inline float fromBits(uint32_t u) {
    float v;
    std::memcpy(&v, &u, sizeof v);
    return v;
}

inline bool sameBits(float a, float b) { return (std::isnan(a) && std::isnan(b)) || bitsOf(a) == bitsOf(b); }

inline bool samePixel(const FPx& a, const FPx& b) {
    for (size_t c = 0; c < 4; ++c)
        if (!sameBits(a[c], b[c])) return false;
    return true;
}

inline std::string describe(const FPx& p) {
    std::string s = "(";
    for (size_t c = 0; c < 4; ++c) {
        char text[48];
        std::snprintf(text, sizeof text, "%s%.9g [0x%08X]", c ? ", " : "", double(p[c]), unsigned(bitsOf(p[c])));
        s += text;
    }
    return s + ")";
}

inline ::testing::AssertionResult bitsEqual(const FPx& got, const FPx& want) {
    if (samePixel(got, want)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << describe(got) << "\n  want " << describe(want);
}

// Channels in [0, 1], now and then exactly 0 or 1 (where the division
// guards act); alphas 0 or 1 more often, as real mattes have them.
inline FPx randomUnitPixel(std::mt19937& random) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    FPx p;
    for (size_t c = 0; c < 4; ++c) {
        const unsigned pick = unsigned(random() % (c == 3 ? 4 : 8));
        p[c] = pick == 0 ? 0.0f : pick == 1 ? 1.0f : unit(random);
    }
    return p;
}

// One row through the float entry, each image shifted off the 16-byte grid
// by its own number of bytes.
struct RowShifts {
    size_t output = 0, bottom = 0, top = 0;
};

inline std::vector<FPx> blendRow(int32_t mode, const std::vector<FPx>& bottom, const std::vector<FPx>& top, float op,
                                 RowShifts shifts = {}) {
    const size_t n = bottom.size();
    AlignedRow<float> b(n, shifts.bottom), t(n, shifts.top), out(n, shifts.output);
    for (size_t i = 0; i < n; ++i) b.set(i, bottom[i]), t.set(i, top[i]);
    blendtest::NoProgress progress;
    const int32_t w = int32_t(n);
    EXPECT_TRUE(ZQ::Image::blendSse41<float>(out.view(w), b.view(w), t.view(w), Rect{0, 0, w, 1}, progress, mode, op));
    std::vector<FPx> result(n);
    for (size_t i = 0; i < n; ++i) result[i] = out.at(i);
    return result;
}

inline std::vector<FPx> randomRow(size_t n, std::mt19937& random) {
    std::vector<FPx> row(n);
    for (FPx& p : row) p = randomUnitPixel(random);
    return row;
}

}  // namespace simdtest

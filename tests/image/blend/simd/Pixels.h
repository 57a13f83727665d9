// Pixels of the SIMD blend tests at every depth: printed, and compared to
// the last bit (floats: any NaN matches any NaN, a payload being no result,
// while -0 and +0 differ) or within a tolerance of the colour channels.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace simdtest {

template <class T>
using Px = std::array<T, 4>;
using BPx = Px<uint8_t>;
using WPx = Px<uint16_t>;
using FPx = Px<float>;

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

inline std::string text(float v) {
    char s[48];
    std::snprintf(s, sizeof s, "%.9g [0x%08X]", double(v), unsigned(bitsOf(v)));
    return s;
}

template <class T>
std::string text(const Px<T>& p) {
    std::string s = "(";
    for (size_t c = 0; c < 4; ++c) {
        if (c) s += ", ";
        if constexpr (sizeof(T) == 4)
            s += text(p[c]);
        else
            s += std::to_string(p[c]);
    }
    return s + ")";
}

// One channel against what it owes: to the bit, or within `tolerance`.
template <class T>
bool channelMatches(T got, T want, float tolerance = 0) {
    if constexpr (sizeof(T) == 4) {
        if (std::isnan(want)) return std::isnan(got);
        if (tolerance == 0) return bitsOf(got) == bitsOf(want);
        return !std::isnan(got) && std::fabs(got - want) <= tolerance;
    } else {
        return std::abs(int(got) - int(want)) <= tolerance;
    }
}

template <class T>
bool samePixel(const Px<T>& a, const Px<T>& b) {
    for (size_t c = 0; c < 4; ++c)
        if (!channelMatches(a[c], b[c])) return false;
    return true;
}

inline ::testing::AssertionResult valueMatches(float got, float want, float tolerance = 0) {
    if (channelMatches(got, want, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << text(got) << ", want " << text(want)
                                         << (tolerance == 0 ? std::string(" exactly")
                                                            : " within " + std::to_string(tolerance));
}

// The colour within `tolerance` (0: exact), the alpha always exact.
template <class T>
::testing::AssertionResult pixelMatches(const Px<T>& got, const Px<T>& want, float tolerance = 0) {
    for (size_t c = 0; c < 4; ++c)
        if (!channelMatches(got[c], want[c], c == 3 ? 0.0f : tolerance))
            return ::testing::AssertionFailure()
                   << "channel " << c << "\n  got  " << text(got) << "\n  want " << text(want)
                   << (tolerance == 0 || c == 3 ? std::string(" exactly") : " within " + std::to_string(tolerance));
    return ::testing::AssertionSuccess();
}

// The largest difference of one channel between two integer pixels.
template <class T>
int channelGap(const Px<T>& a, const Px<T>& b) {
    int gap = 0;
    for (size_t c = 0; c < 4; ++c) gap = std::max(gap, std::abs(int(a[c]) - int(b[c])));
    return gap;
}

}  // namespace simdtest

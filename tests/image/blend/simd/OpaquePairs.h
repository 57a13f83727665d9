// Opaque pixels at opacity 1 through a SIMD build's entry, on both paths:
// every bottom value under each top value given, in every colour channel
// (each channel walks the bottoms in its own order), where the result has a
// closed form.
#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendMode.h"
#include "tests/image/blend/simd/Rows.h"

namespace simdtest {

// `check(bottom, top, got)` answers whether a channel's result is owed; the
// alpha must stay white. Stops after a few reported faults on each path.
template <class T, class Check>
void expectOpaquePairs(Entry<T>& entry, ZQ::Image::BlendMode mode, const std::vector<int>& tops, Check check) {
    constexpr int kWhite = sizeof(T) == 1 ? 255 : 65535;
    constexpr int kMix = sizeof(T) == 1 ? 0x5A : 0x5A5A;
    for (bool alone : {false, true}) {
        int failures = 0;
        for (int t : tops) {
            std::vector<Px<T>> bottom(kWhite + 1), top(kWhite + 1, Px<T>{T(t), T(t), T(t), T(kWhite)});
            for (int b = 0; b <= kWhite; ++b) bottom[size_t(b)] = {T(b), T(kWhite - b), T(b ^ kMix), T(kWhite)};
            const std::vector<Px<T>> got =
                blendRow<T>(entry, int32_t(mode), bottom, top, 1.0f, alone ? pixelsAlone<T>() : ImageShifts{});
            for (int b = 0; b <= kWhite && failures < 8; ++b) {
                for (size_t c = 0; c < 3; ++c) {
                    const int cb = bottom[size_t(b)][c], have = got[size_t(b)][c];
                    if (check(cb, t, have)) continue;
                    ADD_FAILURE() << "mode " << int(mode) << (alone ? ", pixel alone" : ", four-pixel body")
                                  << ": bottom " << cb << " under top " << t << " in channel " << c << " gives "
                                  << have;
                    ++failures;
                }
                if (got[size_t(b)][3] != kWhite) {
                    ADD_FAILURE() << "mode " << int(mode) << ": opaque pair gives alpha " << got[size_t(b)][3];
                    ++failures;
                }
            }
        }
    }
}

}  // namespace simdtest

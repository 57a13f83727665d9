// Random pixels at every depth: channels anywhere in the range, now and then
// exactly 0 or white (where the guards act); alphas 0 or white more often,
// as real mattes have them. Floats stay in [0, 1].
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "tests/image/blend/simd/Pixels.h"

namespace simdtest {

template <class T>
Px<T> randomPixel(std::mt19937& random) {
    constexpr bool isFloat = sizeof(T) == 4;
    const T white = isFloat ? T(1) : T(sizeof(T) == 1 ? 255 : 65535);
    Px<T> p;
    for (size_t c = 0; c < 4; ++c) {
        const unsigned pick = unsigned(random() % (c == 3 ? 4 : 8));
        if (pick < 2) {
            p[c] = pick == 0 ? T(0) : white;
        } else if constexpr (isFloat) {
            p[c] = std::uniform_real_distribution<float>(0.0f, 1.0f)(random);
        } else {
            p[c] = T(random() % (uint32_t(white) + 1));
        }
    }
    return p;
}

template <class T>
std::vector<Px<T>> randomRow(size_t n, std::mt19937& random) {
    std::vector<Px<T>> row(n);
    for (Px<T>& p : row) p = randomPixel<T>(random);
    return row;
}

}  // namespace simdtest

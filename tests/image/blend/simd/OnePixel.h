// One (bottom, top) pair through a SIMD build's entry on each of its paths:
// four times over in an aligned group of four, and alone.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "image/blend/BlendMode.h"
#include "tests/image/blend/simd/Rows.h"

namespace simdtest {

// The four pixels of an aligned row of four equal pairs.
template <class T>
std::array<Px<T>, 4> inGroupOfFour(Entry<T>& entry, int32_t mode, const Px<T>& bottom, const Px<T>& top, float op) {
    const std::vector<Px<T>> row =
        blendRow<T>(entry, mode, std::vector<Px<T>>(4, bottom), std::vector<Px<T>>(4, top), op);
    return {row[0], row[1], row[2], row[3]};
}

template <class T>
Px<T> inGroup(Entry<T>& entry, int32_t mode, const Px<T>& bottom, const Px<T>& top, float op) {
    return inGroupOfFour<T>(entry, mode, bottom, top, op)[0];
}

// A row of one pixel, its output off the grid as well: a pixel alone
// whatever the frame does with short rows.
template <class T>
Px<T> alone(Entry<T>& entry, int32_t mode, const Px<T>& bottom, const Px<T>& top, float op) {
    return blendRow<T>(entry, mode, {bottom}, {top}, op, pixelsAlone<T>())[0];
}

template <class T>
Px<T> inGroup(Entry<T>& entry, ZQ::Image::BlendMode mode, const Px<T>& bottom, const Px<T>& top, float op) {
    return inGroup<T>(entry, int32_t(mode), bottom, top, op);
}

template <class T>
Px<T> alone(Entry<T>& entry, ZQ::Image::BlendMode mode, const Px<T>& bottom, const Px<T>& top, float op) {
    return alone<T>(entry, int32_t(mode), bottom, top, op);
}

}  // namespace simdtest

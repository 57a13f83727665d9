// The row walk of the one-input point kernels (alpha, levels, HSV): pixels
// at any address through memcpy, progress after every 32nd row of a band.
#pragma once

#include <cstdint>
#include <cstring>

#include "image/ImageView.h"
#include "image/Progress.h"
#include "image/Rect.h"

namespace ZQ::Image::point_rows {

template <class T>
T load(const unsigned char* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

template <class T>
void store(unsigned char* p, T value) {
    std::memcpy(p, &value, sizeof value);
}

template <class T>
constexpr float white() {
    return float(T(~T(0)));
}
template <>
constexpr float white<float>() {
    return 1.0f;
}

// Visits every pixel of band; pixel(out, in) converts one RGBA pixel.
template <class T, class PixelFn>
void walkRows(const ImageView& output, const SourceAccessor& input, const Rect& band, Progress& progress,
              PixelFn pixel) {
    constexpr int64_t P = 4 * int64_t(sizeof(T));
    const int64_t rows = height(band);
    if (rows == 0) return;  // an empty band may lie anywhere
    const int64_t columns = width(band);
    unsigned char* outRow = static_cast<unsigned char*>(output.data) +
                            (int64_t(band.y1) - output.bounds.y1) * output.rowBytes +
                            (int64_t(band.x1) - output.bounds.x1) * P;
    const ImageView& source = input.view;
    const unsigned char* inRow = static_cast<const unsigned char*>(source.data) +
                                 (int64_t(band.y1) - source.bounds.y1) * source.rowBytes +
                                 (int64_t(band.x1) - source.bounds.x1) * P;
    for (int64_t row = 0; row < rows; ++row) {
        unsigned char* out = outRow;
        const unsigned char* in = inRow;
        for (int64_t x = 0; x < columns; ++x, out += P, in += P) pixel(out, in);
        if (row % 32 == 0) progress.setProgress(row, rows);
        outRow += output.rowBytes;
        inRow += source.rowBytes;
    }
}

}  // namespace ZQ::Image::point_rows

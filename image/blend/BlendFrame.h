// The walk every portable blend kernel shares: rows top to bottom, pixels
// left to right, all three images addressed from their own bounds and row
// strides, progress after every 32nd row.
#pragma once

#include <cstdint>

#include "image/ImageView.h"
#include "image/blend/BlendPixel.h"
#include "image/Progress.h"
#include "image/Rect.h"

namespace ZQ::Image {

template <class T>
inline const char* pixelAt(const ImageView& view, int32_t x, int32_t y) {
    return static_cast<const char*>(view.data) + (int64_t(y) - view.bounds.y1) * view.rowBytes +
           (int64_t(x) - view.bounds.x1) * int64_t(4 * sizeof(T));
}

// Calls pixel(bottom, top, out) for every pixel of the band with the two
// input pixels read before the output is written, so the output may be
// either input. Rows written before an Interrupted from the progress stay.
template <class T, class PixelFn>
void blendRows(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top, const Rect& band,
               Progress& progress, PixelFn&& pixel) {
    constexpr int64_t P = 4 * sizeof(T);
    const int64_t height = int64_t(band.y2) - band.y1;
    const int64_t width = int64_t(band.x2) - band.x1;
    for (int64_t row = 0; row < height; ++row) {
        if (width > 0) {
            const int32_t y = int32_t(band.y1 + row);
            char* out = const_cast<char*>(pixelAt<T>(output, band.x1, y));
            const char* b = pixelAt<T>(bottom.view, band.x1, y);
            const char* t = pixelAt<T>(top.view, band.x1, y);
            for (int64_t i = 0; i < width; ++i, out += P, b += P, t += P) {
                T bottomPixel[4], topPixel[4], outPixel[4];
                loadPixel(bottomPixel, b);
                loadPixel(topPixel, t);
                pixel(bottomPixel, topPixel, outPixel);
                storePixel(out, outPixel);
            }
        }
        if (row % 32 == 0) progress.setProgress(row, height);
    }
}

}  // namespace ZQ::Image

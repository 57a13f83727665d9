// Portable kernels of the difference modes: Difference and Exclusion, value
// modes on the general composite, and DifferencePremultiplied, which weights
// each colour by its alpha and divides by the union alpha instead.
#pragma once

#include <cmath>

#include "image/blend/BlendValueModes.h"

namespace ZQ::Image {

inline float differenceValue(float cb, float ct) { return std::fabs(cb - ct); }

inline float exclusionValue(float cb, float ct) { return (cb + ct) - (cb + cb) * ct; }

// At' is (At/W)·op here, the division first. With no union alpha the
// weighted difference stays as it is, so two empty pixels give black, not
// the bottom's colour.
template <class T>
inline PixelWord<T> differencePremultipliedPixel(const T* bottom, const T* top, float op) {
    const float ab = normalise(bottom[3]);
    const float at = normalise(top[3]) * op;
    float v[3];
    for (int c = 0; c < 3; ++c) v[c] = std::fabs(normalise(bottom[c]) * ab - normalise(top[c]) * at);
    const float aout = (ab + at) - at * ab;
    if (aout > 0.0f) {
        const float r = 1.0f / aout;
        for (float& x : v) x = x * r;
    }
    T out[4];
    for (int c = 0; c < 3; ++c) out[c] = storeNormalised<T>(v[c]);
    out[3] = storeNormalised<T>(aout);
    return pixelWord(out);
}

template <class T>
void blendDifference(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top,
                     const Rect& band, const BlendOp& op, Progress& progress) {
    value_mode::kernel<T>(output, bottom, top, band, op, progress, differenceValue);
}

template <class T>
void blendDifferencePremultiplied(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top,
                                  const Rect& band, const BlendOp& op, Progress& progress) {
    const float o = op.opacity;
    blendRows<T>(output, bottom, top, band, progress,
                 [o](const T* b, const T* t, T* out) { storeWord(out, differencePremultipliedPixel(b, t, o)); });
}

template <class T>
void blendExclusion(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top, const Rect& band,
                    const BlendOp& op, Progress& progress) {
    value_mode::kernel<T>(output, bottom, top, band, op, progress, exclusionValue);
}

}  // namespace ZQ::Image

// The modes that composite the top over the bottom without a blend value of
// their own: Normal (also NormalSwapped and every unknown mode), AddAlpha and
// PremultipliedOver. Integer colour is computed on raw values, so it needs
// no normalisation and is rounded once.
#pragma once

#include <cstring>
#include <type_traits>

#include "image/ImageView.h"
#include "image/Progress.h"
#include "image/Rect.h"
#include "image/blend/BlendFrame.h"
#include "image/blend/BlendMode.h"
#include "image/blend/BlendPixel.h"

namespace ZQ::Image {

// Over on straight colour, the opacity scaling the top's alpha.
template <class T>
Packed<T> normalPixel(const T* bottom, const T* top, float op) {
    const float ab = normalise(bottom[3]);
    const float at = effectiveAlpha(top[3], op);
    const float aout = unionAlpha(ab, at);
    const float k = topWeight(at, aout);
    T out[4];
    for (int c = 0; c < 3; ++c) out[c] = quantiseRaw<T>((float(top[c]) - float(bottom[c])) * k + float(bottom[c]));
    out[3] = quantise<T>(aout);
    return packPixel(out);
}

// The two alphas added and capped at 1; colour mixed by the top's share.
template <class T>
void addAlphaPixel(const BlendOp& op, T* out, const T* bottom, const T* top) {
    const float ab = normalise(bottom[3]);
    const float at = effectiveAlpha(top[3], op.opacity);
    float a = ab + at;
    if (a > 1.0f) a = 1.0f;
    const float k = topWeight(at, a);
    for (int c = 0; c < 3; ++c) out[c] = quantiseRaw<T>((float(top[c]) - float(bottom[c])) * k + float(bottom[c]));
    out[3] = quantise<T>(a);
}

// The top's colour counts as premultiplied by its own alpha, which the
// opacity scales while the colour stays; the result is straight.
template <class T>
void premultipliedOverPixel(const BlendOp& op, T* out, const T* bottom, const T* top) {
    const float ab = normalise(bottom[3]);
    const float at = effectiveAlpha(top[3], op.opacity);
    const float aout = unionAlpha(ab, at);
    float r = 0.0f, k = at;
    if (aout > 0.0f) {
        r = 1.0f / aout;
        k = at * r;
    }
    for (int c = 0; c < 3; ++c) out[c] = quantiseRaw<T>(float(top[c]) * r + float(bottom[c]) * (1.0f - k));
    out[3] = quantise<T>(aout);
}

template <class T>
void blendNormal(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top, const Rect& band,
                 const BlendOp& op, Progress& progress) {
    const float opacity = op.opacity;
    blendRows<T>(output, bottom, top, band, progress, [opacity](const T* b, const T* t, T* out) {
        if constexpr (std::is_same_v<T, float>) {
            const float at = t[3] * opacity;
            const float aout = unionAlpha(b[3], at);
            const float k = topWeight(at, aout);
            for (int c = 0; c < 3; ++c) out[c] = (t[c] - b[c]) * k + b[c];
            out[3] = aout;
        } else {
            const Packed<T> pixel = normalPixel(b, t, opacity);
            std::memcpy(out, &pixel, sizeof pixel);
        }
    });
}

template <class T>
void blendAddAlpha(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top, const Rect& band,
                   const BlendOp& op, Progress& progress) {
    const BlendOp record = op;
    blendRows<T>(output, bottom, top, band, progress, [record](const T* b, const T* t, T* out) {
        if constexpr (std::is_same_v<T, float>) {
            const float at = t[3] * record.opacity;
            float a = b[3] + at;
            if (a > 1.0f) a = 1.0f;
            const float k = topWeight(at, a);
            for (int c = 0; c < 3; ++c) out[c] = (t[c] - b[c]) * k + b[c];
            out[3] = a;
        } else {
            addAlphaPixel(record, out, b, t);
        }
    });
}

template <class T>
void blendPremultipliedOver(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top,
                            const Rect& band, const BlendOp& op, Progress& progress) {
    const BlendOp record = op;
    blendRows<T>(output, bottom, top, band, progress, [record](const T* b, const T* t, T* out) {
        if constexpr (std::is_same_v<T, float>) {
            const float at = t[3] * record.opacity;
            const float aout = unionAlpha(b[3], at);
            float r = 0.0f, k = at;
            if (aout > 0.0f) {
                r = 1.0f / aout;
                k = at * r;
            }
            for (int c = 0; c < 3; ++c) out[c] = t[c] * r + b[c] * (1.0f - k);
            out[3] = aout;
        } else {
            premultipliedOverPixel(record, out, b, t);
        }
    });
}

}  // namespace ZQ::Image

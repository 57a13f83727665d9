// Portable kernels of the darkening modes: Darken, Multiply, ColorBurn,
// ColorBurnPremultiplied, LinearBurn and DarkerColor.
#pragma once

#include <cstdint>

#include "image/blend/BlendValueModes.h"
#include "image/blend/DarkenModes.h"

namespace ZQ::Image {

// Darken: the bottom mixed toward white by its own alpha, the darker of that
// and the top, mixed over the bottom by k.
inline float darkenColour(float cb, float ct, float ab, float k) {
    const float d = (cb + -1.0f) * ab + 1.0f;
    const float x = d < ct ? d : ct;
    return (x - cb) * k + cb;
}

template <class T>
inline PixelWord<T> darkenResult(const T* bottom, const T* top, float op) {
    const float ab = normalise(bottom[3]);
    const float at = effectiveAlpha(top[3], op);
    const float aout = unionAlpha(ab, at);
    const float k = topWeight(at, aout);
    T out[4];
    for (int c = 0; c < 3; ++c)
        out[c] = storeNormalised<T>(darkenColour(normalise(bottom[c]), normalise(top[c]), ab, k));
    out[3] = storeNormalised<T>(aout);
    return pixelWord(out);
}

// oneMinusCb comes in formed by the caller: the 8 and 16-bit path forms it
// from the raw value.
inline float colorBurnValue(float oneMinusCb, float ct) {
    if (0.0f >= ct) return ct;
    const float r = oneMinusCb / ct;
    return r > 1.0f ? 0.0f : 1.0f - r;
}

template <class T>
inline Packed<T> colorBurnPixel(const T* bottom, const T* top, float op) {
    return value_mode::overBottom(bottom, top, op, [&](int c) {
        return quantise<T>(colorBurnValue(float(bottom[c]) / -Channel<T>::white + 1.0f, normalise(top[c])));
    });
}

// A burn of the inverted colours premultiplied by their alphas, divided by
// the union alpha; At' is (At/W)·op here, unlike the general composite.
template <class T>
inline PixelWord<T> colorBurnPremultipliedPixel(const T* bottom, const T* top, float op) {
    const float ab = normalise(bottom[3]);
    const float at = normalise(top[3]) * op;
    float r[3];
    for (int c = 0; c < 3; ++c) {
        const float t = (1.0f - normalise(top[c])) * at;
        r[c] = t >= 1.0f ? t : atMostOne(((1.0f - normalise(bottom[c])) * ab) / (1.0f - t));
    }
    const float aout = unionAlpha(ab, at);
    if (aout > 0.0f) {
        const float s = 1.0f / aout;
        for (float& v : r) v = v * s;
    }
    T out[4];
    for (int c = 0; c < 3; ++c) out[c] = storeNormalised<T>(1.0f - r[c]);
    out[3] = storeNormalised<T>(aout);
    return pixelWord(out);
}

// No upper limit: a float sum above 2 gives a blend value above 1.
inline float linearBurnValue(float cb, float ct) {
    const float s = (cb + ct) - 1.0f;
    return s < 0.0f ? 0.0f : s;
}

inline void linearBurnPixel(const BlendOp& op, float* out, const float* bottom, const float* top) {
    value_mode::generalComposite(op, out, bottom, top, [&](int c) { return linearBurnValue(bottom[c], top[c]); });
}

template <class T>
void blendDarken(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top, const Rect& band,
                 const BlendOp& op, Progress& progress) {
    const float o = op.opacity;
    blendRows<T>(output, bottom, top, band, progress, [o](const T* b, const T* t, T* out) {
        if constexpr (isFloatChannel<T>) storeWord(out, darkenResult(b, t, o));
        else storeWord(out, darkenPixel(b, t, o));
    });
}

template <class T>
void blendMultiply(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top, const Rect& band,
                   const BlendOp& op, Progress& progress) {
    value_mode::kernel<T>(output, bottom, top, band, op, progress, [](float cb, float ct) { return ct * cb; });
}

template <class T>
void blendColorBurn(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top, const Rect& band,
                    const BlendOp& op, Progress& progress) {
    const BlendOp once = op;
    blendRows<T>(output, bottom, top, band, progress, [once](const T* b, const T* t, T* out) {
        if constexpr (isFloatChannel<T>)
            value_mode::generalComposite(once, out, b, t, [&](int c) { return colorBurnValue(1.0f - b[c], t[c]); });
        else storeWord(out, colorBurnPixel(b, t, once.opacity));
    });
}

template <class T>
void blendColorBurnPremultiplied(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top,
                                 const Rect& band, const BlendOp& op, Progress& progress) {
    const float o = op.opacity;
    blendRows<T>(output, bottom, top, band, progress,
                 [o](const T* b, const T* t, T* out) { storeWord(out, colorBurnPremultipliedPixel(b, t, o)); });
}

template <class T>
void blendLinearBurn(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top,
                     const Rect& band, const BlendOp& op, Progress& progress) {
    const BlendOp once = op;
    blendRows<T>(output, bottom, top, band, progress, [once](const T* b, const T* t, T* out) {
        if constexpr (isFloatChannel<T>) linearBurnPixel(once, out, b, t);
        else storeWord(out, value_mode::normalisedOverBottom(b, t, once.opacity, linearBurnValue));
    });
}

// The whole colour of the darker input; an exact tie takes the top's.
template <class T>
void blendDarkerColor(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top,
                      const Rect& band, const BlendOp& op, Progress& progress) {
    const BlendOp once = op;
    blendRows<T>(output, bottom, top, band, progress, [once](const T* b, const T* t, T* out) {
        value_mode::chosenColour(once, out, b, t, value_mode::luminanceDifference(b, t) > 0.0f ? b : t);
    });
}

}  // namespace ZQ::Image

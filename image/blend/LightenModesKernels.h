// Portable kernels of the lightening modes: Lighten, Screen, ColorDodge,
// ColorDodgePremultiplied, LinearDodge and LighterColor.
#pragma once

#include "image/blend/BlendValueModes.h"
#include "image/blend/LightenModes.h"

namespace ZQ::Image {

// Lighten works in raw units at 8 and 16 bits: the bottom scaled by its own
// alpha inside the maximum, a tie taking the top.
template <class T>
inline PixelWord<T> lightenResult(const T* bottom, const T* top, float op) {
    // Alphas are normalised, the top's scaled by the opacity through effectiveAlpha; aout and the
    // top weight k then mix every channel the same way.
    const float ab = normalise(bottom[3]);
    const float at = effectiveAlpha(top[3], op);
    const float aout = unionAlpha(ab, at);
    const float k = topWeight(at, aout);
    T out[4];
    for (int c = 0; c < 3; ++c) {
        // Colour stays in raw units: with 8-bit cb 200, ab 0.5 and ct 150, scaled is 100, x is 150
        // and k 0.5 gives (150 - 200)·0.5 + 200 = 175.
        const float cb = float(bottom[c]);
        const float ct = float(top[c]);
        const float scaled = ab * cb;
        // The strict comparison sends a tie, and a NaN in scaled, to the top's value.
        const float x = scaled > ct ? scaled : ct;
        // Colour is stored with storeRaw, while alpha, a fraction, goes through storeNormalised.
        out[c] = storeRaw<T>(((x - cb) * k) + cb);
    }
    out[3] = storeNormalised<T>(aout);
    return pixelWord(out);
}

// Both colours are inverted, multiplied and inverted back: 0.5 and 0.5 give 1 - 0.25 = 0.75.
inline float screenValue(float cb, float ct) { return 1.0f - (1.0f - ct) * (1.0f - cb); }

// A top of 1 or more is its own blend value; only below it is there a divisor.
inline float colorDodgeValue(float cb, float ct) { return ct >= 1.0f ? ct : atMostOne(cb / (1.0f - ct)); }

inline float linearDodgeValue(float cb, float ct) { return atMostOne(cb + ct); }

// Float pixels only; the lambda captures the channel arrays by reference and gives
// generalComposite one blend value per channel index.
inline void screenPixel(const BlendOp& op, float* out, const float* bottom, const float* top) {
    value_mode::generalComposite(op, out, bottom, top, [&](int c) { return screenValue(bottom[c], top[c]); });
}

inline void colorDodgePixel(const BlendOp& op, float* out, const float* bottom, const float* top) {
    value_mode::generalComposite(op, out, bottom, top, [&](int c) { return colorDodgeValue(bottom[c], top[c]); });
}

// A dodge of the colours premultiplied by their alphas, divided back by the
// union alpha; At' is (At/W)·op here, unlike the general composite.
template <class T>
inline PixelWord<T> colorDodgePremultipliedPixel(const T* bottom, const T* top, float op) {
    const float ab = normalise(bottom[3]);
    const float at = normalise(top[3]) * op;
    float r[3];
    for (int c = 0; c < 3; ++c) {
        // The top's premultiplied colour t is tested before the division, so a t of 1 or more is
        // kept and never used as a divisor; ct 0.6 with at 0.5 gives t 0.3 and a divisor of 0.7.
        const float t = normalise(top[c]) * at;
        r[c] = t >= 1.0f ? t : atMostOne((normalise(bottom[c]) * ab) / (1.0f - t));
    }
    const float aout = unionAlpha(ab, at);
    // With aout at zero the weighted values stay undivided rather than being divided by zero.
    if (aout > 0.0f) {
        const float s = 1.0f / aout;
        for (float& v : r) v = v * s;
    }
    T out[4];
    for (int c = 0; c < 3; ++c) out[c] = storeNormalised<T>(r[c]);
    out[3] = storeNormalised<T>(aout);
    return pixelWord(out);
}

template <class T>
void blendLighten(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top, const Rect& band,
                  const BlendOp& op, Progress& progress) {
    const float o = op.opacity;
    // The opacity is copied into the lambda; float pixels run the template inline, while 8 and
    // 16-bit pixels go through the out-of-line overloads.
    blendRows<T>(output, bottom, top, band, progress, [o](const T* b, const T* t, T* out) {
        if constexpr (isFloatChannel<T>) storeWord(out, lightenResult(b, t, o));
        else storeWord(out, lightenPixel(b, t, o));
    });
}

template <class T>
void blendScreen(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top, const Rect& band,
                 const BlendOp& op, Progress& progress) {
    // The whole BlendOp is copied into the lambda because the float path hands it to
    // generalComposite, while the integer path reads only its opacity.
    const BlendOp once = op;
    blendRows<T>(output, bottom, top, band, progress, [once](const T* b, const T* t, T* out) {
        if constexpr (isFloatChannel<T>) screenPixel(once, out, b, t);
        else storeWord(out, value_mode::normalisedOverBottom(b, t, once.opacity, screenValue));
    });
}

template <class T>
void blendColorDodge(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top,
                     const Rect& band, const BlendOp& op, Progress& progress) {
    const BlendOp once = op;
    blendRows<T>(output, bottom, top, band, progress, [once](const T* b, const T* t, T* out) {
        if constexpr (isFloatChannel<T>) colorDodgePixel(once, out, b, t);
        else storeWord(out, value_mode::normalisedOverBottom(b, t, once.opacity, colorDodgeValue));
    });
}

template <class T>
void blendColorDodgePremultiplied(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top,
                                  const Rect& band, const BlendOp& op, Progress& progress) {
    const float o = op.opacity;
    blendRows<T>(output, bottom, top, band, progress,
                 [o](const T* b, const T* t, T* out) { storeWord(out, colorDodgePremultipliedPixel(b, t, o)); });
}

template <class T>
void blendLinearDodge(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top,
                      const Rect& band, const BlendOp& op, Progress& progress) {
    // value_mode::kernel takes the value function directly, with no separate float path written
    // here.
    value_mode::kernel<T>(output, bottom, top, band, op, progress, linearDodgeValue);
}

// The whole colour of the lighter input; equal luminance takes the top's.
template <class T>
void blendLighterColor(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top,
                       const Rect& band, const BlendOp& op, Progress& progress) {
    const BlendOp once = op;
    blendRows<T>(output, bottom, top, band, progress, [once](const T* b, const T* t, T* out) {
        // Only a negative luminanceDifference(b, t) chooses the bottom; zero or NaN chooses the
        // top.
        value_mode::chosenColour(once, out, b, t, value_mode::luminanceDifference(b, t) < 0.0f ? b : t);
    });
}

}  // namespace ZQ::Image

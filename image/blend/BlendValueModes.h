// What the value modes and the whole-pixel modes of every family share: a
// pixel as a function returns it, results stored at the channel's depth, and
// the blend pixel composited over the bottom.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "image/ImageView.h"
#include "image/Progress.h"
#include "image/Rect.h"
#include "image/blend/BlendFrame.h"
#include "image/blend/BlendMode.h"
#include "image/blend/BlendPixel.h"
#include "image/blend/MixModeResult.h"

namespace ZQ::Image {

template <class T>
inline constexpr bool isFloatChannel = std::is_same_v<T, float>;

// A whole output pixel as a per-pixel function returns it: packed at 8 and
// 16 bits, four floats in float.
template <class T>
struct PixelWordOf {
    using type = Packed<T>;
};
template <>
struct PixelWordOf<float> {
    using type = std::array<float, 4>;
};
template <class T>
using PixelWord = typename PixelWordOf<T>::type;

template <class T>
inline PixelWord<T> pixelWord(const T (&channels)[4]) {
    PixelWord<T> word;
    std::memcpy(&word, channels, sizeof word);
    return word;
}

template <class T, class Word>
inline void storeWord(T* out, const Word& word) {
    static_assert(sizeof(Word) == 4 * sizeof(T));
    std::memcpy(out, &word, sizeof word);
}

// A result in normalised units, or in raw units, at the channel's depth;
// float results are kept as computed.
template <class T>
inline T storeNormalised(float v) {
    if constexpr (isFloatChannel<T>) return v;
    else return quantise<T>(v);
}
template <class T>
inline T storeRaw(float x) {
    if constexpr (isFloatChannel<T>) return x;
    else return quantiseRaw<T>(x);
}

// 1 when x > 1, else x; a NaN passes through.
inline float atMostOne(float x) { return x > 1.0f ? 1.0f : x; }

namespace value_mode {

// 8 and 16 bits: blendRaw(c) for R, G and B with the top's raw alpha form
// the blend pixel, which mixModeResult puts over the bottom.
template <class T, class BlendRaw>
inline Packed<T> overBottom(const T* bottom, const T* top, float op, BlendRaw blendRaw) {
    const T blend[4] = {blendRaw(0), blendRaw(1), blendRaw(2), top[3]};
    return mixModeResult(bottom, top, blend, op);
}

template <class T>
struct Quantised {
    T operator()(float v) const { return quantise<T>(v); }
};

// The blend value f(Cb, Ct) of the normalised channels, stored by toRaw.
template <class T, class F, class ToRaw = Quantised<T>>
inline Packed<T> normalisedOverBottom(const T* bottom, const T* top, float op, F f, ToRaw toRaw = {}) {
    return overBottom(bottom, top, op, [&](int c) { return toRaw(f(normalise(bottom[c]), normalise(top[c]))); });
}

// Float: the general composite of blend(c) for R, G and B, alpha Aout.
// blend(c) reads channel c only, so out may be either input.
template <class Blend>
inline void generalComposite(const BlendOp& op, float* out, const float* bottom, const float* top, Blend blend) {
    const float ab = bottom[3];
    const float at = effectiveAlpha(top[3], op.opacity);
    const float aout = unionAlpha(ab, at);
    const float k = topWeight(at, aout);
    for (int c = 0; c < 3; ++c) out[c] = composite(blend(c), top[c], bottom[c], ab, k);
    out[3] = aout;
}

// A value mode whose blend value is one formula f(Cb, Ct) at every depth:
// stored by toRaw into the blend pixel at 8 and 16 bits, composited as
// computed in float.
template <class T, class F, class ToRaw = Quantised<T>>
void kernel(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top, const Rect& band,
            const BlendOp& op, Progress& progress, F f, ToRaw toRaw = {}) {
    const BlendOp once = op;
    blendRows<T>(output, bottom, top, band, progress, [&](const T* b, const T* t, T* out) {
        if constexpr (isFloatChannel<T>) generalComposite(once, out, b, t, [&](int c) { return f(b[c], t[c]); });
        else storeWord(out, normalisedOverBottom(b, t, once.opacity, f, toRaw));
    });
}

// Top minus bottom luminance, on the exact raw differences at 8 and 16 bits.
template <class T>
inline float luminanceDifference(const T* bottom, const T* top) {
    float d[3];
    for (int c = 0; c < 3; ++c) {
        if constexpr (isFloatChannel<T>) d[c] = top[c] - bottom[c];
        else d[c] = float(int32_t(top[c]) - int32_t(bottom[c]));
    }
    return luminance(d[0], d[1], d[2]);
}

// One input's colour as the blend values: raw and unquantised at 8 and 16 bits.
template <class T>
inline void chosenColour(const BlendOp& op, T* out, const T* bottom, const T* top, const T* chosen) {
    if constexpr (isFloatChannel<T>) generalComposite(op, out, bottom, top, [&](int c) { return chosen[c]; });
    else storeWord(out, overBottom(bottom, top, op.opacity, [&](int c) { return chosen[c]; }));
}

}  // namespace value_mode

}  // namespace ZQ::Image

// Portable kernels of Reflect and Glow, the same formula with the roles of
// the two colours exchanged in the blend value.
#pragma once

#include "image/blend/BlendValueModes.h"

namespace ZQ::Image {

// The guarded channel at 1 or more is its own blend value; only below it is
// there a divisor.
inline float reflectValue(float cb, float ct) { return ct >= 1.0f ? ct : atMostOne((cb * cb) / (1.0f - ct)); }
inline float glowValue(float cb, float ct) { return cb >= 1.0f ? cb : atMostOne((ct * ct) / (1.0f - cb)); }

template <class T>
inline Packed<T> reflectPixel(const T* bottom, const T* top, float op) {
    return value_mode::normalisedOverBottom(bottom, top, op, reflectValue);
}
template <class T>
inline Packed<T> glowPixel(const T* bottom, const T* top, float op) {
    return value_mode::normalisedOverBottom(bottom, top, op, glowValue);
}

inline void reflectPixel(const BlendOp& op, float* out, const float* bottom, const float* top) {
    value_mode::generalComposite(op, out, bottom, top, [&](int c) { return reflectValue(bottom[c], top[c]); });
}
inline void glowPixel(const BlendOp& op, float* out, const float* bottom, const float* top) {
    value_mode::generalComposite(op, out, bottom, top, [&](int c) { return glowValue(bottom[c], top[c]); });
}

template <class T>
void blendReflect(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top, const Rect& band,
                  const BlendOp& op, Progress& progress) {
    const BlendOp once = op;
    blendRows<T>(output, bottom, top, band, progress, [once](const T* b, const T* t, T* out) {
        if constexpr (isFloatChannel<T>) reflectPixel(once, out, b, t);
        else storeWord(out, reflectPixel(b, t, once.opacity));
    });
}

template <class T>
void blendGlow(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top, const Rect& band,
               const BlendOp& op, Progress& progress) {
    const BlendOp once = op;
    blendRows<T>(output, bottom, top, band, progress, [once](const T* b, const T* t, T* out) {
        if constexpr (isFloatChannel<T>) glowPixel(once, out, b, t);
        else storeWord(out, glowPixel(b, t, once.opacity));
    });
}

}  // namespace ZQ::Image

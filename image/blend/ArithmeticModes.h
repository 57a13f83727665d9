// Portable kernels of the arithmetic modes: Add, Subtract, Divide, Average.
#pragma once

#include "image/blend/BlendValueModes.h"

namespace ZQ::Image {

// Add, Subtract and Divide store their blend value limited to [0, W] and
// truncated, without the 0.5 that quantisation adds.
template <class T>
struct LimitedValue {
    T operator()(float f) const {
        constexpr float W = Channel<T>::white;
        float v = f * W;
        if (!(v > 0.0f)) v = 0.0f;
        return v > W ? T(W) : T(v);
    }
};

// An equality test: only a top of exactly 0 (either sign in float) is
// guarded, and it is its own blend value.
inline float divideValue(float cb, float ct) { return ct == 0.0f ? ct : cb / ct; }

inline void dividePixel(const BlendOp& op, float* out, const float* bottom, const float* top) {
    value_mode::generalComposite(op, out, bottom, top, [&](int c) { return divideValue(bottom[c], top[c]); });
}

template <class T>
void blendAdd(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top, const Rect& band,
              const BlendOp& op, Progress& progress) {
    value_mode::kernel<T>(output, bottom, top, band, op, progress, [](float cb, float ct) { return ct + cb; },
                          LimitedValue<T>{});
}

template <class T>
void blendSubtract(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top, const Rect& band,
                   const BlendOp& op, Progress& progress) {
    value_mode::kernel<T>(output, bottom, top, band, op, progress, [](float cb, float ct) { return cb - ct; },
                          LimitedValue<T>{});
}

template <class T>
void blendDivide(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top, const Rect& band,
                 const BlendOp& op, Progress& progress) {
    const BlendOp once = op;
    blendRows<T>(output, bottom, top, band, progress, [once](const T* b, const T* t, T* out) {
        if constexpr (isFloatChannel<T>) dividePixel(once, out, b, t);
        else storeWord(out, value_mode::normalisedOverBottom(b, t, once.opacity, divideValue, LimitedValue<T>{}));
    });
}

template <class T>
void blendAverage(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top, const Rect& band,
                  const BlendOp& op, Progress& progress) {
    value_mode::kernel<T>(output, bottom, top, band, op, progress,
                          [](float cb, float ct) { return (ct + cb) * 0.5f; });
}

}  // namespace ZQ::Image

// Portable kernels of the contrast modes: Overlay, SoftLight, HardLight,
// LinearLight, VividLight, PinLight and HardMix.
#pragma once

#include "image/blend/BlendValueModes.h"
#include "image/blend/ContrastModes.h"
#include "image/blend/DarkenModesKernels.h"
#include "image/blend/LightenModesKernels.h"

namespace ZQ::Image {

// Overlay tests the bottom and HardLight the top: a doubled multiply below
// 0.5, a doubled screen from 0.5 up.
inline float overlayValue(float cb, float ct) {
    return cb < 0.5f ? (cb + cb) * ct : (1.0f - ct) * ((1.0f - cb) * -2.0f) + 1.0f;
}
inline float hardLightValue(float cb, float ct) {
    return ct < 0.5f ? (ct + ct) * cb : (1.0f - cb) * ((1.0f - ct) * -2.0f) + 1.0f;
}

// Each branch limits one side only, so float values pass the other.
inline float linearLightValue(float cb, float ct) {
    if (ct < 0.5f) {
        const float s = (cb + (ct + ct)) - 1.0f;
        return 0.0f > s ? 0.0f : s;
    }
    return atMostOne(cb + ((ct - 0.5f) + (ct - 0.5f)));
}

// A burn by the doubled top below 0.5, a dodge by it from 0.5 up; each
// guard makes a doubled top outside the divisor's range its own blend value.
inline float vividLightValue(float cb, float ct) {
    if (ct < 0.5f) return colorBurnValue(1.0f - cb, ct + ct);
    return colorDodgeValue(cb, (ct - 0.5f) + (ct - 0.5f));
}

inline float pinLightValue(float cb, float ct) {
    if (ct < 0.5f) {
        const float d = ct + ct;
        return cb < d ? cb : d;
    }
    const float l = (ct - 0.5f) + (ct - 0.5f);
    return cb > l ? cb : l;
}

// A NaN threshold value counts as light.
inline float hardMixValue(float cb, float ct) { return vividLightValue(cb, ct) < 0.5f ? 0.0f : 1.0f; }

template <class T>
void blendOverlay(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top, const Rect& band,
                  const BlendOp& op, Progress& progress) {
    value_mode::kernel<T>(output, bottom, top, band, op, progress, overlayValue);
}

// Not a general composite: the bottom's alpha acts through V only.
template <class T>
void blendSoftLight(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top, const Rect& band,
                    const BlendOp& op, Progress& progress) {
    const float o = op.opacity;
    blendRows<T>(output, bottom, top, band, progress,
                 [o](const T* b, const T* t, T* out) { storeWord(out, softLightPixel(b, t, o)); });
}

template <class T>
void blendHardLight(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top,
                    const Rect& band, const BlendOp& op, Progress& progress) {
    value_mode::kernel<T>(output, bottom, top, band, op, progress, hardLightValue);
}

template <class T>
void blendLinearLight(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top,
                      const Rect& band, const BlendOp& op, Progress& progress) {
    value_mode::kernel<T>(output, bottom, top, band, op, progress, linearLightValue);
}

template <class T>
void blendVividLight(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top,
                     const Rect& band, const BlendOp& op, Progress& progress) {
    value_mode::kernel<T>(output, bottom, top, band, op, progress, vividLightValue);
}

template <class T>
void blendPinLight(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top, const Rect& band,
                   const BlendOp& op, Progress& progress) {
    value_mode::kernel<T>(output, bottom, top, band, op, progress, pinLightValue);
}

template <class T>
void blendHardMix(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top, const Rect& band,
                  const BlendOp& op, Progress& progress) {
    value_mode::kernel<T>(output, bottom, top, band, op, progress, hardMixValue);
}

}  // namespace ZQ::Image

// Portable kernels of Negation and Phoenix: value modes whose blend values
// are composited over the bottom like any other.
#pragma once

#include <cmath>

#include "image/blend/BlendValueModes.h"

namespace ZQ::Image {

// 1 - Cb is formed before Ct is taken from it.
inline float negationValue(float cb, float ct) { return 1.0f - std::fabs((1.0f - cb) - ct); }

// A NaN loses both comparisons, so min and max both take Cb and B is 1.
inline float phoenixValue(float cb, float ct) {
    const float lo = ct < cb ? ct : cb;
    const float hi = ct > cb ? ct : cb;
    return (lo - hi) + 1.0f;
}

template <class T>
void blendNegation(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top, const Rect& band,
                   const BlendOp& op, Progress& progress) {
    value_mode::kernel<T>(output, bottom, top, band, op, progress, negationValue);
}

template <class T>
void blendPhoenix(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top, const Rect& band,
                  const BlendOp& op, Progress& progress) {
    value_mode::kernel<T>(output, bottom, top, band, op, progress, phoenixValue);
}

}  // namespace ZQ::Image

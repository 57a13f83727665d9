// The portable kernels by mode, for bands no SIMD build took.
#pragma once

#include "image/ImageView.h"
#include "image/Progress.h"
#include "image/Rect.h"
#include "image/blend/BlendMode.h"

namespace ZQ::Image {

template <class T>
using BlendKernel = void(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top,
                         const Rect& band, const BlendOp& op, Progress& progress);

// The kernel of a mode; NormalSwapped and every value without a kernel give
// Normal (NormalSwapped's caller exchanges the inputs).
template <class T>
BlendKernel<T>* portableKernel(BlendMode mode);

// Exactly one kernel over the band; NormalSwapped composites input 1 under input 0.
template <class T>
void blendPortable(BlendMode mode, const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top,
                   const Rect& band, const BlendOp& op, Progress& progress);

}  // namespace ZQ::Image

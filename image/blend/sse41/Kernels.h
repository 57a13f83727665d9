// The SSE4.1 build's blend kernels, one per mode, named after it; each
// blends a band that lies inside the output and both sources. Declarations
// only: the kernel sources instantiate them per depth.
#pragma once

#include "image/ImageView.h"
#include "image/Progress.h"
#include "image/Rect.h"
#include "image/blend/BlendMode.h"
#include "image/blend/lanes/ModeList.h"

namespace ZQ::Image::sse41 {

using Kernel = void(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top,
                    const Rect& band, const BlendOp& op, Progress& progress);

#define STROBIX_SSE41_DECLARE(mode)                                                                        \
    template <class T>                                                                                   \
    void blend##mode##Sse41(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top, \
                            const Rect& band, const BlendOp& op, Progress& progress);
STROBIX_SSE41_DECLARE(Normal)
STROBIX_BLEND_KERNEL_MODES(STROBIX_SSE41_DECLARE)
#undef STROBIX_SSE41_DECLARE

}  // namespace ZQ::Image::sse41

// Defines the kernels of the listed modes at the listed depth in the
// including source; the kernel sources split the modes between them so
// they compile side by side.
#pragma once

#include "image/blend/lanes/KernelFrame.h"
#include "image/blend/sse41/Kernels.h"
#include "image/blend/sse41/SinglePixelForms.h"

namespace ZQ::Image::sse41 {

#define STROBIX_SSE41_DEFINE(mode)                                                                         \
    template <class T>                                                                                   \
    void blend##mode##Sse41(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top, \
                            const Rect& band, const BlendOp& op, Progress& progress) {                   \
        lanes::blendKernel<Build, T, BlendMode::mode>(output, bottom, top, band, op, progress);          \
    }
STROBIX_SSE41_DEFINE(Normal)
STROBIX_BLEND_KERNEL_MODES(STROBIX_SSE41_DEFINE)
#undef STROBIX_SSE41_DEFINE

}  // namespace ZQ::Image::sse41

#define STROBIX_SSE41_KERNEL(T, mode)                                                                         \
    template void blend##mode##Sse41<T>(const ImageView&, const SourceAccessor&, const SourceAccessor&,        \
                                        const Rect&, const BlendOp&, Progress&);

// Every depth this build has kernels for.
#define STROBIX_SSE41_DEPTHS(mode) \
    STROBIX_SSE41_KERNEL(uint8_t, mode) STROBIX_SSE41_KERNEL(uint16_t, mode) STROBIX_SSE41_KERNEL(float, mode)

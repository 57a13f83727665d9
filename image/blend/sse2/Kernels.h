// The SSE2 build's blend kernels, one per mode, named after it; each blends a
// band that lies inside the output and both sources. Declarations only: the
// kernel sources define them per depth.
#pragma once

#include "image/blend/lanes/BuildKernels.h"

namespace ZQ::Image::sse2 {

struct Build;

STROBIX_BLEND_DECLARE_KERNELS(Sse2)

}  // namespace ZQ::Image::sse2

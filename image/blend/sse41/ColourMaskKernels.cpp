// The SSE4.1 kernels of the colour and mask modes, at every depth.
#include "image/blend/lanes/KernelFrame.h"
#include "image/blend/sse41/Kernels.h"
#include "image/blend/sse41/SinglePixelForms.h"

namespace ZQ::Image::sse41 {

STROBIX_BLEND_GROUP_COLOUR_MASK(STROBIX_BLEND_DEFINE_ALL_DEPTHS, Sse41)

}  // namespace ZQ::Image::sse41

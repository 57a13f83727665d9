// The SSE4.1 kernels of the modes that mix whole colours by the alphas, at every depth.
#include "image/blend/lanes/KernelFrame.h"
#include "image/blend/sse41/Kernels.h"
#include "image/blend/sse41/SinglePixelForms.h"

namespace ZQ::Image::sse41 {

STROBIX_BLEND_GROUP_COMPOSITE(STROBIX_BLEND_DEFINE_ALL_DEPTHS, Sse41)

}  // namespace ZQ::Image::sse41

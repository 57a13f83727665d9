// The SSE2 kernels of the separable modes up to Difference, at every depth.
#include "image/blend/lanes/KernelFrame.h"
#include "image/blend/sse2/Kernels.h"
#include "image/blend/sse2/SinglePixelForms.h"

namespace ZQ::Image::sse2 {

STROBIX_BLEND_GROUP_SEPARABLE(STROBIX_BLEND_DEFINE_ALL_DEPTHS, Sse2)

}  // namespace ZQ::Image::sse2

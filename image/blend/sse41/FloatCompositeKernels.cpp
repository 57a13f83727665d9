// Float kernels of the modes that mix whole colours by the alphas.
#include "image/blend/sse41/KernelDefinitions.h"

namespace ZQ::Image::sse41 {

STROBIX_SSE41_KERNEL(float, Normal)
STROBIX_SSE41_KERNEL(float, Darken)
STROBIX_SSE41_KERNEL(float, Lighten)
STROBIX_SSE41_KERNEL(float, SoftLight)
STROBIX_SSE41_KERNEL(float, ColorBurnPremultiplied)
STROBIX_SSE41_KERNEL(float, ColorDodgePremultiplied)
STROBIX_SSE41_KERNEL(float, DifferencePremultiplied)
STROBIX_SSE41_KERNEL(float, AddAlpha)
STROBIX_SSE41_KERNEL(float, PremultipliedOver)

}  // namespace ZQ::Image::sse41

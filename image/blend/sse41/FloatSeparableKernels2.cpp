// Float kernels of the separable modes from Exclusion on.
#include "image/blend/sse41/KernelDefinitions.h"

namespace ZQ::Image::sse41 {

STROBIX_SSE41_KERNEL(float, Exclusion)
STROBIX_SSE41_KERNEL(float, Subtract)
STROBIX_SSE41_KERNEL(float, Divide)
STROBIX_SSE41_KERNEL(float, Average)
STROBIX_SSE41_KERNEL(float, Negation)
STROBIX_SSE41_KERNEL(float, Reflect)
STROBIX_SSE41_KERNEL(float, Glow)
STROBIX_SSE41_KERNEL(float, Phoenix)

}  // namespace ZQ::Image::sse41

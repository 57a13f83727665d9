// Float kernels of the separable modes up to Difference.
#include "image/blend/sse41/KernelDefinitions.h"

namespace ZQ::Image::sse41 {

// Explicitly instantiates the float kernel of each listed mode from the template that
// KernelDefinitions.h defines in this source, so these float bodies are compiled here, split off
// from the modes from Exclusion on.
STROBIX_SSE41_KERNEL(float, Multiply)
STROBIX_SSE41_KERNEL(float, ColorBurn)
STROBIX_SSE41_KERNEL(float, LinearBurn)
STROBIX_SSE41_KERNEL(float, Add)
STROBIX_SSE41_KERNEL(float, Screen)
STROBIX_SSE41_KERNEL(float, ColorDodge)
STROBIX_SSE41_KERNEL(float, LinearDodge)
STROBIX_SSE41_KERNEL(float, Overlay)
STROBIX_SSE41_KERNEL(float, HardLight)
STROBIX_SSE41_KERNEL(float, LinearLight)
STROBIX_SSE41_KERNEL(float, VividLight)
STROBIX_SSE41_KERNEL(float, PinLight)
STROBIX_SSE41_KERNEL(float, HardMix)
STROBIX_SSE41_KERNEL(float, Difference)

}  // namespace ZQ::Image::sse41

// Float kernels of the colour and mask modes.
#include "image/blend/sse41/KernelDefinitions.h"

namespace ZQ::Image::sse41 {

STROBIX_SSE41_KERNEL(float, DarkerColor)
STROBIX_SSE41_KERNEL(float, LighterColor)
STROBIX_SSE41_KERNEL(float, Hue)
STROBIX_SSE41_KERNEL(float, Saturation)
STROBIX_SSE41_KERNEL(float, Color)
STROBIX_SSE41_KERNEL(float, Luminosity)
STROBIX_SSE41_KERNEL(float, AlphaMask)
STROBIX_SSE41_KERNEL(float, LumaMask)
STROBIX_SSE41_KERNEL(float, InverseAlphaMask)
STROBIX_SSE41_KERNEL(float, InverseLumaMask)

}  // namespace ZQ::Image::sse41

// Kernels of the colour and mask modes, at every depth this build has.
#include "image/blend/sse41/KernelDefinitions.h"

namespace ZQ::Image::sse41 {

#define STROBIX_SSE41_GROUP(X) \
    X(DarkerColor) X(LighterColor) X(Hue) X(Saturation) X(Color) X(Luminosity) X(AlphaMask) X(LumaMask) \
    X(InverseAlphaMask) X(InverseLumaMask)

STROBIX_SSE41_GROUP(STROBIX_SSE41_DEPTHS)

#undef STROBIX_SSE41_GROUP

}  // namespace ZQ::Image::sse41

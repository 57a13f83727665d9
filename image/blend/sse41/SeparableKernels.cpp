// Kernels of the separable modes up to Difference, at every depth this build has.
#include "image/blend/sse41/KernelDefinitions.h"

namespace ZQ::Image::sse41 {

#define STROBIX_SSE41_GROUP(X) \
    X(Multiply) X(ColorBurn) X(LinearBurn) X(Add) X(Screen) X(ColorDodge) X(LinearDodge) X(Overlay) \
    X(HardLight) X(LinearLight) X(VividLight) X(PinLight) X(HardMix) X(Difference)

STROBIX_SSE41_GROUP(STROBIX_SSE41_DEPTHS)

#undef STROBIX_SSE41_GROUP

}  // namespace ZQ::Image::sse41

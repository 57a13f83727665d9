// Kernels of the separable modes from Exclusion on, at every depth this build has.
#include "image/blend/sse41/KernelDefinitions.h"

namespace ZQ::Image::sse41 {

#define STROBIX_SSE41_GROUP(X) \
    X(Exclusion) X(Subtract) X(Divide) X(Average) X(Negation) X(Reflect) X(Glow) X(Phoenix)

STROBIX_SSE41_GROUP(STROBIX_SSE41_DEPTHS)

#undef STROBIX_SSE41_GROUP

}  // namespace ZQ::Image::sse41

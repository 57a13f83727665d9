// Kernels of the modes that mix whole colours by the alphas, at every depth this build has.
#include "image/blend/sse41/KernelDefinitions.h"

namespace ZQ::Image::sse41 {

#define STROBIX_SSE41_GROUP(X) \
    X(Normal) X(Darken) X(Lighten) X(SoftLight) X(ColorBurnPremultiplied) X(ColorDodgePremultiplied) \
    X(DifferencePremultiplied) X(AddAlpha) X(PremultipliedOver)

STROBIX_SSE41_GROUP(STROBIX_SSE41_DEPTHS)

#undef STROBIX_SSE41_GROUP

}  // namespace ZQ::Image::sse41

// The SSSE3 kernels of the separable modes from Exclusion on, at every depth.
#include "image/blend/lanes/KernelFrame.h"
#include "image/blend/ssse3/Kernels.h"
#include "image/blend/ssse3/SinglePixelForms.h"

namespace ZQ::Image::ssse3 {

STROBIX_BLEND_GROUP_SEPARABLE2(STROBIX_BLEND_DEFINE_ALL_DEPTHS, Ssse3)

}  // namespace ZQ::Image::ssse3

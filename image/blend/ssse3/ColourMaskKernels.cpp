// The SSSE3 kernels of the colour and mask modes, at every depth.
#include "image/blend/lanes/KernelFrame.h"
#include "image/blend/ssse3/Kernels.h"
#include "image/blend/ssse3/SinglePixelForms.h"

namespace ZQ::Image::ssse3 {

STROBIX_BLEND_GROUP_COLOUR_MASK(STROBIX_BLEND_DEFINE_ALL_DEPTHS, Ssse3)

}  // namespace ZQ::Image::ssse3

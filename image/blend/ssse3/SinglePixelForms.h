// How the SSSE3 build blends the pixels it takes one at a time: the forms
// every build shares, with this build's own operators of AddAlpha and
// PremultipliedOver.
#pragma once

#include "image/blend/BlendMode.h"
#include "image/blend/lanes/SinglePixelTable.h"
#include "image/blend/ssse3/Lanes.h"
#include "image/blend/ssse3/Pixels.h"

namespace ZQ::Image::ssse3 {

STROBIX_BLEND_SINGLE_PIXELS(Ssse3)

STROBIX_BLEND_BUILD_RECORD(ssse3)

}  // namespace ZQ::Image::ssse3

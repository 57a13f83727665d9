// How the SSE4.1 build blends the pixels it takes one at a time: the forms
// every build shares, with this build's own operators of AddAlpha and
// PremultipliedOver.
#pragma once

#include "image/blend/BlendMode.h"
#include "image/blend/lanes/SinglePixelTable.h"
#include "image/blend/sse41/BytePixels.h"
#include "image/blend/sse41/FloatPixels.h"
#include "image/blend/sse41/Lanes.h"
#include "image/blend/sse41/WordPixels.h"

namespace ZQ::Image::sse41 {

STROBIX_BLEND_SINGLE_PIXELS(Sse41)

STROBIX_BLEND_BUILD_RECORD(sse41)

}  // namespace ZQ::Image::sse41

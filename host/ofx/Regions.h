// Host regions (four doubles) as pixel rectangles: floor on the low edges,
// ceil on the high ones, clamped to int32 so no conversion overflows.
#pragma once

#include "host/ofx/OfxCore.h"
#include "image/Rect.h"

namespace ZQ::Host::OFX {

int32_t floorToInt(double value);  // NaN gives 0
int32_t ceilToInt(double value);   // NaN gives 0
Image::Rect toRect(const OfxRectD& region);

}  // namespace ZQ::Host::OFX

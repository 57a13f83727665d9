// Host regions (four doubles) as pixel rectangles: floor on the low edges,
// ceil on the high ones, clamped to int32 so no conversion overflows.
#pragma once

#include "host/ofx/OfxCore.h"
#include "image/Rect.h"

namespace ZQ::Host::OFX {

int32_t floorToInt(double value);  // NaN gives 0
int32_t ceilToInt(double value);   // NaN gives 0
Image::Rect toRect(const OfxRectD& region);
OfxRectD toRectD(const Image::Rect& rect);

// The intersection, never of negative size: a miss gives a zero-size
// rectangle at the nearer corner.
Image::Rect clippedIntersection(const Image::Rect& a, const Image::Rect& b);
// What an input must deliver for `asked` within its region of definition:
// the clipped intersection, or the one pixel at rod's (x1, y1) when that is
// empty, so the input is always fetched.
Image::Rect regionOfInterestWithin(const Image::Rect& asked, const Image::Rect& rod);

}  // namespace ZQ::Host::OFX

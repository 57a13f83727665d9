// How far a blur reaches beyond the pixels it writes. The input region and
// the passes both ask this, so the source a pass reads is always the region
// that was requested for it.
#pragma once

#include <cstdint>

#include "image/Rect.h"

namespace ZQ::Image {

// ceilf(3.5 sigma) in single precision; 0 for a negative or NaN sigma,
// INT32_MAX beyond it.
int32_t blurReach(float sigma);

// rect grown by dx columns left and right and dy rows above and below,
// saturating at the int32 limits.
Rect grownRect(const Rect& rect, int32_t dx, int32_t dy);

}  // namespace ZQ::Image

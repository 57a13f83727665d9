// The whole SoftLight pixel, shared by the portable kernels and by every SIMD
// build for the pixels it takes one at a time; declarations only, so that
// any build may include it.
#pragma once

#include <cstdint>

#include "image/blend/FloatPixel.h"

namespace ZQ::Image {

// The output pixel, packed in its stored channel order (R lowest) at 8 and
// 16 bits. Pixels are read in place with no alignment need, and the output
// may be either input, since the caller stores the result after the call.
uint32_t softLightPixel(const uint8_t* bottom, const uint8_t* top, float op);
uint64_t softLightPixel(const uint16_t* bottom, const uint16_t* top, float op);
FloatPixel softLightPixel(const float* bottom, const float* top, float op);

}  // namespace ZQ::Image

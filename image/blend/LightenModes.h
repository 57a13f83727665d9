// The whole Lighten pixel, shared by the portable kernel and by every SIMD
// build for the pixels it takes one at a time; declarations only, so that
// any build may include it.
#pragma once

#include <cstdint>

namespace ZQ::Image {

// The output pixel packed in its stored channel order; the output may be
// either input, since the caller stores the result after the call.
uint32_t lightenPixel(const uint8_t* bottom, const uint8_t* top, float op);
uint64_t lightenPixel(const uint16_t* bottom, const uint16_t* top, float op);

}  // namespace ZQ::Image

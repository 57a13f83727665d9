// The composite of a value mode's blend pixel over the bottom, shared by the
// portable kernels and by every SIMD build for the pixels it takes one at a
// time. The blend pixel's R, G, B are blend values in raw units and its A is
// the top's raw alpha; the top's own alpha is not read.
#pragma once

#include <cstdint>

namespace ZQ::Image {

uint32_t mixModeResult(const uint8_t* bottom, const uint8_t* top, const uint8_t* blend, float op);
uint64_t mixModeResult(const uint16_t* bottom, const uint16_t* top, const uint16_t* blend, float op);

}  // namespace ZQ::Image

// The blend filter's band entry, one instance per channel type (uint8_t,
// uint16_t, float): the first SIMD build the processor reports blends the
// band, else the portable kernel of the filter's mode.
#pragma once

#include <cstdint>

#include "image/Rect.h"

namespace ZQ::Image {

class BlendFilter;

template <class T>
void blendBand(const BlendFilter& filter, const Rect& band, int64_t threadTag);

}  // namespace ZQ::Image

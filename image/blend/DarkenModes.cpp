#include "image/blend/DarkenModes.h"

#include "image/blend/DarkenModesKernels.h"

namespace ZQ::Image {

uint32_t darkenPixel(const uint8_t* bottom, const uint8_t* top, float op) { return darkenResult(bottom, top, op); }

uint64_t darkenPixel(const uint16_t* bottom, const uint16_t* top, float op) { return darkenResult(bottom, top, op); }

}  // namespace ZQ::Image

/*
 * Compiles the Lighten pixel at 8 and 16 bits, each overload forwarding to the shared template
 * lightenResult.
 */
#include "image/blend/LightenModes.h"

#include "image/blend/LightenModesKernels.h"

namespace ZQ::Image {

uint32_t lightenPixel(const uint8_t* bottom, const uint8_t* top, float op) { return lightenResult(bottom, top, op); }

uint64_t lightenPixel(const uint16_t* bottom, const uint16_t* top, float op) { return lightenResult(bottom, top, op); }

}  // namespace ZQ::Image

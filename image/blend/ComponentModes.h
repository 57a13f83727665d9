// The colour rebuilds of Hue, Saturation, Color and Luminosity, shared by the
// portable kernels and by every SIMD build; declarations only, so that any
// build may include it. Pixels are read in place with no alignment need, and
// the caller stores the result, so its output may be either input.
#pragma once

#include <cstdint>

#include "image/blend/FloatPixel.h"

namespace ZQ::Image {

// Normalised RGBA in; the blend colour and the top's fourth value out. The
// bottom's alpha is not read.
FloatPixel hueColor(const float* bottom, const float* top);
FloatPixel saturationColor(const float* bottom, const float* top);

// The blend pixel, packed like mixModeResult's result, with the top's raw
// alpha: ready to be composited by mixModeResult.
uint32_t colorPixel(const uint8_t* bottom, const uint8_t* top);
uint64_t colorPixel(const uint16_t* bottom, const uint16_t* top);
uint32_t luminosityPixel(const uint8_t* bottom, const uint8_t* top);
uint64_t luminosityPixel(const uint16_t* bottom, const uint16_t* top);

}  // namespace ZQ::Image

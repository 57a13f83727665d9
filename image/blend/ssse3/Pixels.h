// Float and 16-bit pixels in and out of the SSSE3 lanes: the shared SSE2
// moves, and the 16-bit conversion with its bias of 32768.
#pragma once

#include "image/blend/lanes/BiasedWordPixels.h"
#include "image/blend/lanes/FloatPixels.h"
#include "image/blend/ssse3/BytePixels.h"
#include "image/blend/ssse3/Lanes.h"

namespace ZQ::Image::ssse3 {

template <>
struct Pixels<float> : lanes::FloatPixels<Lanes> {};
template <>
struct Pixels<uint16_t> : lanes::BiasedWordPixels<Lanes> {};

}  // namespace ZQ::Image::ssse3

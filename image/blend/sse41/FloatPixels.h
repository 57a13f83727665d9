// Float pixels in and out of the SSE4.1 lanes.
#pragma once

#include "image/blend/lanes/FloatPixels.h"
#include "image/blend/sse41/Lanes.h"

namespace ZQ::Image::sse41 {

template <class T>
struct Pixels;

template <>
struct Pixels<float> : lanes::FloatPixels<Lanes> {};

}  // namespace ZQ::Image::sse41

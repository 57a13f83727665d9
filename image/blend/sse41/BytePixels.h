// 8-bit pixels in and out of the SSE4.1 lanes, by the byte shuffle.
#pragma once

#include <cstdint>

#include "image/blend/lanes/BytePixelMoves.h"
#include "image/blend/lanes/ShuffleByteTransposes.h"
#include "image/blend/sse41/Lanes.h"

namespace ZQ::Image::sse41 {

template <class T>
struct Pixels;

template <>
struct Pixels<uint8_t> : lanes::BytePixelMoves<Lanes, lanes::ShuffleByteTransposes<Lanes>> {};

}  // namespace ZQ::Image::sse41

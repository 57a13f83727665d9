// The SSSE3 build's lane operations: SSE2 instructions only, as its float and
// 16-bit kernels need nothing more.
#pragma once

#include "image/blend/lanes/Sse2Lanes.h"

namespace ZQ::Image::ssse3 {

// Names this build in the templates every build shares.
struct Tag {};

struct Lanes : lanes::Sse2Lanes<Tag> {};

}  // namespace ZQ::Image::ssse3

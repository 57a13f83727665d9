// The SSE2 build's lane operations: SSE2 instructions only.
#pragma once

#include "image/blend/lanes/Sse2Lanes.h"

namespace ZQ::Image::sse2 {

// Names this build in the templates every build shares.
struct Tag {};

struct Lanes : lanes::Sse2Lanes<Tag> {};

}  // namespace ZQ::Image::sse2

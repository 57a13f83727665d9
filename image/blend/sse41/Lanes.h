// The SSE4.1 build's lane operations: the SSE2 ones, with selects by
// blendvps and the alpha lane replaced by blendps.
#pragma once

#include <smmintrin.h>

#include "image/blend/lanes/Sse2Lanes.h"

namespace ZQ::Image::sse41 {

// Names this build in the templates every build shares.
struct Tag {};

struct Lanes : lanes::Sse2Lanes<Tag> {
    static V select(Mask m, V a, V b) { return _mm_blendv_ps(b, a, m); }
    static V withAlpha(V p, V alpha) { return _mm_blend_ps(p, alpha, 0x8); }
};

}  // namespace ZQ::Image::sse41

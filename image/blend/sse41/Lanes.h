// The SSE4.1 build's lane operations on four floats: selects by blendvps,
// and the moves of a pixel held in channel order.
#pragma once

#include <smmintrin.h>

#include <cstdint>

namespace ZQ::Image::sse41 {

// Names this build in the templates every build shares.
struct Tag {};

struct Lanes {
    using V = __m128;
    using Mask = __m128;
    static V splat(float x) { return _mm_set1_ps(x); }
    static V loadAligned(const float* p) { return _mm_load_ps(p); }
    static V bits(uint32_t b) { return _mm_castsi128_ps(_mm_set1_epi32(int32_t(b))); }
    static V add(V a, V b) { return _mm_add_ps(a, b); }
    static V sub(V a, V b) { return _mm_sub_ps(a, b); }
    static V mul(V a, V b) { return _mm_mul_ps(a, b); }
    static V div(V a, V b) { return _mm_div_ps(a, b); }
    static V sqrt(V a) { return _mm_sqrt_ps(a); }
    // a < b ? a : b and a > b ? a : b: the second operand on ties and NaN.
    static V min(V a, V b) { return _mm_min_ps(a, b); }
    static V max(V a, V b) { return _mm_max_ps(a, b); }
    static V abs(V a) { return _mm_and_ps(a, bits(0x7FFFFFFFu)); }
    static Mask lt(V a, V b) { return _mm_cmplt_ps(a, b); }
    static Mask eq(V a, V b) { return _mm_cmpeq_ps(a, b); }
    // a where the mask is set, else b.
    static V select(Mask m, V a, V b) { return _mm_blendv_ps(b, a, m); }
    static V keep(Mask m, V a) { return _mm_and_ps(m, a); }
    // A pixel in channel order: its alpha in every lane, and its alpha lane replaced.
    static V spreadAlpha(V p) { return _mm_shuffle_ps(p, p, _MM_SHUFFLE(3, 3, 3, 3)); }
    static V withAlpha(V p, V alpha) { return _mm_blend_ps(p, alpha, 0x8); }
};

}  // namespace ZQ::Image::sse41

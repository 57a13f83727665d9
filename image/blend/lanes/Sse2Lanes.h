// Lane operations on four floats with SSE2 instructions only: selects by
// and, and-not and or on full comparison masks. A template on the build's
// tag, so each build compiles its own copy with its own flag; a build with
// better instructions derives from it and replaces what it does better.
#pragma once

#include <emmintrin.h>

#include <cstdint>

namespace ZQ::Image::lanes {

template <class Tag>
struct Sse2Lanes {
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
    static V select(Mask m, V a, V b) { return _mm_or_ps(_mm_and_ps(m, a), _mm_andnot_ps(m, b)); }
    static V keep(Mask m, V a) { return _mm_and_ps(m, a); }
    // A pixel in channel order: its alpha in every lane, and its alpha lane replaced.
    static V spreadAlpha(V p) { return _mm_shuffle_ps(p, p, _MM_SHUFFLE(3, 3, 3, 3)); }
    static V withAlpha(V p, V alpha) {
        const V last = _mm_castsi128_ps(_mm_setr_epi32(0, 0, 0, -1));
        return _mm_or_ps(_mm_andnot_ps(last, p), _mm_and_ps(last, alpha));
    }
};

}  // namespace ZQ::Image::lanes

// Float pixels in and out of four lanes with SSE instructions only: four
// pixels transposed to planes, one pixel in channel order. A template on the
// build's lanes, so each build compiles its own copy.
#pragma once

#include <xmmintrin.h>

#include "image/blend/lanes/Quad.h"

namespace ZQ::Image::lanes {

template <class Lanes>
struct FloatPixels {
    using Q = Quad<Lanes>;
    template <bool Aligned>
    static Q load(const unsigned char* p) {
        const float* f = reinterpret_cast<const float*>(p);
        Q q;
        if constexpr (Aligned)
            q = {_mm_load_ps(f), _mm_load_ps(f + 4), _mm_load_ps(f + 8), _mm_load_ps(f + 12)};
        else
            q = {_mm_loadu_ps(f), _mm_loadu_ps(f + 4), _mm_loadu_ps(f + 8), _mm_loadu_ps(f + 12)};
        _MM_TRANSPOSE4_PS(q.r, q.g, q.b, q.a);
        return q;
    }
    // Into an output that is 16-byte aligned.
    static void store(unsigned char* p, Q q) {
        float* f = reinterpret_cast<float*>(p);
        _MM_TRANSPOSE4_PS(q.r, q.g, q.b, q.a);
        _mm_store_ps(f, q.r);
        _mm_store_ps(f + 4, q.g);
        _mm_store_ps(f + 8, q.b);
        _mm_store_ps(f + 12, q.a);
    }
    static __m128 loadOne(const unsigned char* p) { return _mm_loadu_ps(reinterpret_cast<const float*>(p)); }
    static void storeOne(unsigned char* p, __m128 v) { _mm_storeu_ps(reinterpret_cast<float*>(p), v); }
};

}  // namespace ZQ::Image::lanes

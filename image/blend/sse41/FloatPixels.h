// Float pixels in and out of the SSE4.1 lanes: four pixels transposed to
// planes, one pixel in channel order.
#pragma once

#include <smmintrin.h>

#include "image/blend/lanes/Quad.h"
#include "image/blend/sse41/Lanes.h"

namespace ZQ::Image::sse41 {

template <class T>
struct Pixels;

template <>
struct Pixels<float> {
    using Q = lanes::Quad<Lanes>;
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

}  // namespace ZQ::Image::sse41

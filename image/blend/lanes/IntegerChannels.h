// Integer channels to and from four float lanes with SSE2 instructions:
// zero extension by unpacking, the single-precision reciprocal of white
// (1/255: 0x3B808081, 1/65535: 0x37800080), and back by white, clamped to
// 0..white before the conversion so that no size or NaN reaches it (NaN
// stores 0), rounded half to even. Templates on the build's lanes, so each
// build compiles its own copy.
#pragma once

#include <emmintrin.h>

#include <cstdint>

namespace ZQ::Image::lanes {

template <class Lanes, class T>
struct IntegerChannels {
    static constexpr float white = sizeof(T) == 1 ? 255.0f : 65535.0f;
    static constexpr uint32_t reciprocal = sizeof(T) == 1 ? 0x3B808081u : 0x37800080u;

    static __m128 normalised(__m128i dwords) { return _mm_mul_ps(_mm_cvtepi32_ps(dwords), Lanes::bits(reciprocal)); }
    static __m128 low(__m128i words) { return normalised(_mm_unpacklo_epi16(words, _mm_setzero_si128())); }
    static __m128 high(__m128i words) { return normalised(_mm_unpackhi_epi16(words, _mm_setzero_si128())); }
    static __m128 clamped(__m128 v) {
        const __m128 y = _mm_mul_ps(v, _mm_set1_ps(white));
        return _mm_min_ps(_mm_max_ps(y, _mm_setzero_ps()), _mm_set1_ps(white));
    }
    static __m128i quantised(__m128 v) { return _mm_cvtps_epi32(clamped(v)); }

    // Two vectors of two 16-bit pixels each to the runs (R, G) and (B, A);
    // applied to those runs it gives the pixels back.
    static void transposeWords(__m128i& first, __m128i& second) {
        const __m128i lo = _mm_unpacklo_epi16(first, second), hi = _mm_unpackhi_epi16(first, second);
        first = _mm_unpacklo_epi16(lo, hi);
        second = _mm_unpackhi_epi16(lo, hi);
    }
};

}  // namespace ZQ::Image::lanes

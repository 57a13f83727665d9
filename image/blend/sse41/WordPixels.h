// 16-bit pixels in and out of the SSE4.1 lanes: a word transpose to channel
// runs, zero extension, and the single-precision 1/65535; back by 65535.0,
// rounded half to even and saturated whatever the size (NaN stores 0).
#pragma once

#include <smmintrin.h>

#include <cstdint>
#include <cstring>

#include "image/blend/lanes/Quad.h"
#include "image/blend/sse41/Lanes.h"

namespace ZQ::Image::sse41 {

template <class T>
struct Pixels;

template <>
struct Pixels<uint16_t> {
    using Q = lanes::Quad<Lanes>;
    // Two vectors of two pixels each to the runs (R, G) and (B, A); applied to
    // those runs it gives the pixels back.
    static void transpose(__m128i& first, __m128i& second) {
        const __m128i lo = _mm_unpacklo_epi16(first, second), hi = _mm_unpackhi_epi16(first, second);
        first = _mm_unpacklo_epi16(lo, hi);
        second = _mm_unpackhi_epi16(lo, hi);
    }
    static __m128 normalised(__m128i words) {
        return _mm_mul_ps(_mm_cvtepi32_ps(_mm_cvtepu16_epi32(words)), Lanes::bits(0x37800080u));
    }
    static __m128 normalisedHigh(__m128i words) {
        return _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(words, _mm_setzero_si128())), Lanes::bits(0x37800080u));
    }
    // Scaled to 0..65535 first, so that no size or NaN reaches the conversion.
    static __m128i quantised(__m128 v) {
        const __m128 y = _mm_mul_ps(v, _mm_set1_ps(65535.0f));
        return _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(y, _mm_setzero_ps()), _mm_set1_ps(65535.0f)));
    }
    template <bool Aligned>
    static Q load(const unsigned char* p) {
        const __m128i* v = reinterpret_cast<const __m128i*>(p);
        __m128i rg = Aligned ? _mm_load_si128(v) : _mm_loadu_si128(v);
        __m128i ba = Aligned ? _mm_load_si128(v + 1) : _mm_loadu_si128(v + 1);
        transpose(rg, ba);
        return {normalised(rg), normalisedHigh(rg), normalised(ba), normalisedHigh(ba)};
    }
    // Into an output that is 16-byte aligned.
    static void store(unsigned char* p, const Q& q) {
        __m128i first = _mm_packus_epi32(quantised(q.r), quantised(q.g));
        __m128i second = _mm_packus_epi32(quantised(q.b), quantised(q.a));
        transpose(first, second);
        _mm_store_si128(reinterpret_cast<__m128i*>(p), first);
        _mm_store_si128(reinterpret_cast<__m128i*>(p) + 1, second);
    }
    static __m128 loadOne(const unsigned char* p) {
        return normalised(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
    }
    static void storeOne(unsigned char* p, __m128 v) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi32(quantised(v), quantised(v)));
    }
};

}  // namespace ZQ::Image::sse41

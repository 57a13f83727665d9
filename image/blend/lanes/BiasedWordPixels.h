// 16-bit pixels in and out of four lanes with SSE2 instructions only: words
// zero-extended by unpacking, and back through the signed pack with a bias
// of 32768 added before the rounding (so products below 16384 round to a
// coarser grid first) and taken off again as words. Values are scaled to
// 0..65535 before anything else, so no size or NaN reaches the conversion.
// A template on the build's lanes, so each build compiles its own copy.
#pragma once

#include <emmintrin.h>

#include "image/blend/lanes/Quad.h"

namespace ZQ::Image::lanes {

template <class Lanes>
struct BiasedWordPixels {
    using Q = Quad<Lanes>;
    // Two vectors of two pixels each to the runs (R, G) and (B, A); applied to
    // those runs it gives the pixels back.
    static void transpose(__m128i& first, __m128i& second) {
        const __m128i lo = _mm_unpacklo_epi16(first, second), hi = _mm_unpackhi_epi16(first, second);
        first = _mm_unpacklo_epi16(lo, hi);
        second = _mm_unpackhi_epi16(lo, hi);
    }
    static __m128 normalised(__m128i dwords) {
        return _mm_mul_ps(_mm_cvtepi32_ps(dwords), Lanes::bits(0x37800080u));
    }
    static __m128 low(__m128i words) { return normalised(_mm_unpacklo_epi16(words, _mm_setzero_si128())); }
    static __m128 high(__m128i words) { return normalised(_mm_unpackhi_epi16(words, _mm_setzero_si128())); }
    // Signed integers y - 32768 of the scaled lanes.
    static __m128i biased(__m128 v) {
        const __m128 y = _mm_mul_ps(v, _mm_set1_ps(65535.0f));
        const __m128 z = _mm_add_ps(_mm_min_ps(_mm_max_ps(y, _mm_setzero_ps()), _mm_set1_ps(65535.0f)),
                                    _mm_set1_ps(-32768.0f));
        return _mm_cvtps_epi32(z);
    }
    static __m128i unbiased(__m128i words) { return _mm_add_epi16(words, _mm_set1_epi16(int16_t(0x8000))); }
    template <bool Aligned>
    static Q load(const unsigned char* p) {
        const __m128i* v = reinterpret_cast<const __m128i*>(p);
        __m128i rg = Aligned ? _mm_load_si128(v) : _mm_loadu_si128(v);
        __m128i ba = Aligned ? _mm_load_si128(v + 1) : _mm_loadu_si128(v + 1);
        transpose(rg, ba);
        return {low(rg), high(rg), low(ba), high(ba)};
    }
    // Into an output that is 16-byte aligned.
    static void store(unsigned char* p, const Q& q) {
        __m128i first = unbiased(_mm_packs_epi32(biased(q.r), biased(q.g)));
        __m128i second = unbiased(_mm_packs_epi32(biased(q.b), biased(q.a)));
        transpose(first, second);
        _mm_store_si128(reinterpret_cast<__m128i*>(p), first);
        _mm_store_si128(reinterpret_cast<__m128i*>(p) + 1, second);
    }
    static __m128 loadOne(const unsigned char* p) { return low(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))); }
    static void storeOne(unsigned char* p, __m128 v) {
        const __m128i b = biased(v);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), unbiased(_mm_packs_epi32(b, b)));
    }
};

}  // namespace ZQ::Image::lanes

// 16-bit pixels in and out of four lanes with SSE2 instructions only: words
// zero-extended by unpacking, and back through the signed pack with a bias
// of 32768 taken off before the rounding (so products below 16384 round on
// a coarser grid first) and put back as words. A template on the build's
// lanes, so each build compiles its own copy.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "image/blend/lanes/IntegerChannels.h"
#include "image/blend/lanes/Quad.h"

namespace ZQ::Image::lanes {

template <class Lanes>
struct BiasedWordPixels {
    using Q = Quad<Lanes>;
    using C = IntegerChannels<Lanes, uint16_t>;
    // Signed integers y - 32768 of the scaled lanes.
    static __m128i biased(__m128 v) { return _mm_cvtps_epi32(_mm_add_ps(C::clamped(v), _mm_set1_ps(-32768.0f))); }
    static __m128i unbiased(__m128i words) { return _mm_add_epi16(words, _mm_set1_epi16(int16_t(0x8000))); }
    template <bool Aligned>
    static Q load(const unsigned char* p) {
        const __m128i* v = reinterpret_cast<const __m128i*>(p);
        __m128i rg = Aligned ? _mm_load_si128(v) : _mm_loadu_si128(v);
        __m128i ba = Aligned ? _mm_load_si128(v + 1) : _mm_loadu_si128(v + 1);
        C::transposeWords(rg, ba);
        return {C::low(rg), C::high(rg), C::low(ba), C::high(ba)};
    }
    // Into an output that is 16-byte aligned.
    static void store(unsigned char* p, const Q& q) {
        __m128i first = unbiased(_mm_packs_epi32(biased(q.r), biased(q.g)));
        __m128i second = unbiased(_mm_packs_epi32(biased(q.b), biased(q.a)));
        C::transposeWords(first, second);
        _mm_store_si128(reinterpret_cast<__m128i*>(p), first);
        _mm_store_si128(reinterpret_cast<__m128i*>(p) + 1, second);
    }
    static __m128i alphaIntegers(__m128 v) { return _mm_add_epi32(biased(v), _mm_set1_epi32(32768)); }
    static __m128 loadOne(const unsigned char* p) {
        return C::low(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
    }
    static void storeOne(unsigned char* p, __m128 v) {
        const __m128i b = biased(v);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), unbiased(_mm_packs_epi32(b, b)));
    }
};

}  // namespace ZQ::Image::lanes

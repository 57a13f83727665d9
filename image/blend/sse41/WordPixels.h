// 16-bit pixels in and out of the SSE4.1 lanes: the word transposes, and back
// by rounding the scaled product directly and packing with unsigned
// saturation.
#pragma once

#include <smmintrin.h>

#include <cstdint>

#include "image/blend/lanes/IntegerChannels.h"
#include "image/blend/lanes/Quad.h"
#include "image/blend/sse41/Lanes.h"

namespace ZQ::Image::sse41 {

template <class T>
struct Pixels;

template <>
struct Pixels<uint16_t> {
    using Q = lanes::Quad<Lanes>;
    using C = lanes::IntegerChannels<Lanes, uint16_t>;
    template <bool Aligned>
    static Q load(const unsigned char* p) {
        const __m128i* v = reinterpret_cast<const __m128i*>(p);
        __m128i rg = Aligned ? _mm_load_si128(v) : _mm_loadu_si128(v);
        __m128i ba = Aligned ? _mm_load_si128(v + 1) : _mm_loadu_si128(v + 1);
        C::transposeWords(rg, ba);
        return {C::normalised(_mm_cvtepu16_epi32(rg)), C::high(rg), C::normalised(_mm_cvtepu16_epi32(ba)),
                C::high(ba)};
    }
    // Into an output that is 16-byte aligned.
    static void store(unsigned char* p, const Q& q) {
        __m128i first = _mm_packus_epi32(C::quantised(q.r), C::quantised(q.g));
        __m128i second = _mm_packus_epi32(C::quantised(q.b), C::quantised(q.a));
        C::transposeWords(first, second);
        _mm_store_si128(reinterpret_cast<__m128i*>(p), first);
        _mm_store_si128(reinterpret_cast<__m128i*>(p) + 1, second);
    }
    static __m128i alphaIntegers(__m128 v) { return C::quantised(v); }
    static __m128 loadOne(const unsigned char* p) {
        return C::normalised(_mm_cvtepu16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
    }
    static void storeOne(unsigned char* p, __m128 v) {
        const __m128i words = C::quantised(v);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi32(words, words));
    }
};

}  // namespace ZQ::Image::sse41

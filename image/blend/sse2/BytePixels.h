// 8-bit pixels in and out of the SSE2 lanes without a byte shuffle: bytes
// unpacked to words, the words transposed by unpacking, zero-extended and
// multiplied by the single-precision 1/255; back by 255.0, rounded half to
// even and saturated whatever the size (NaN stores 0), packed twice.
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "image/blend/lanes/BiasedWordPixels.h"
#include "image/blend/lanes/Quad.h"
#include "image/blend/sse2/Lanes.h"

namespace ZQ::Image::sse2 {

template <class T>
struct Pixels;

template <>
struct Pixels<uint8_t> {
    using Q = lanes::Quad<Lanes>;
    using Words = lanes::BiasedWordPixels<Lanes>;
    static __m128 normalised(__m128i dwords) {
        return _mm_mul_ps(_mm_cvtepi32_ps(dwords), Lanes::bits(0x3B808081u));
    }
    static __m128 low(__m128i words) { return normalised(_mm_unpacklo_epi16(words, _mm_setzero_si128())); }
    static __m128 high(__m128i words) { return normalised(_mm_unpackhi_epi16(words, _mm_setzero_si128())); }
    static __m128i quantised(__m128 v) {
        const __m128 y = _mm_mul_ps(v, _mm_set1_ps(255.0f));
        return _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(y, _mm_setzero_ps()), _mm_set1_ps(255.0f)));
    }
    template <bool Aligned>
    static Q load(const unsigned char* p) {
        const __m128i raw = Aligned ? _mm_load_si128(reinterpret_cast<const __m128i*>(p))
                                    : _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i rg = _mm_unpacklo_epi8(raw, _mm_setzero_si128());
        __m128i ba = _mm_unpackhi_epi8(raw, _mm_setzero_si128());
        Words::transpose(rg, ba);
        return {low(rg), high(rg), low(ba), high(ba)};
    }
    // Into an output that is 16-byte aligned.
    static void store(unsigned char* p, const Q& q) {
        __m128i first = _mm_packs_epi32(quantised(q.r), quantised(q.g));
        __m128i second = _mm_packs_epi32(quantised(q.b), quantised(q.a));
        Words::transpose(first, second);
        _mm_store_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(first, second));
    }
    static __m128 loadOne(const unsigned char* p) {
        int32_t pixel;
        std::memcpy(&pixel, p, sizeof pixel);
        return low(_mm_unpacklo_epi8(_mm_cvtsi32_si128(pixel), _mm_setzero_si128()));
    }
    static void storeOne(unsigned char* p, __m128 v) {
        const __m128i words = _mm_packs_epi32(quantised(v), _mm_setzero_si128());
        const int32_t pixel = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
        std::memcpy(p, &pixel, sizeof pixel);
    }
};

}  // namespace ZQ::Image::sse2

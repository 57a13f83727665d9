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

    // Four pixels as stored, for kernels that keep the bottom's colour bytes
    // and replace only its alpha.
    struct Stored {
        __m128i first, second;  // 16-bit pixels 0 and 1, 2 and 3; at 8 bits all four in first
    };
    template <bool Aligned>
    static Stored loadStored(const unsigned char* p) {
        const __m128i* v = reinterpret_cast<const __m128i*>(p);
        if constexpr (sizeof(T) == 1)
            return {Aligned ? _mm_load_si128(v) : _mm_loadu_si128(v), _mm_setzero_si128()};
        else
            return {Aligned ? _mm_load_si128(v) : _mm_loadu_si128(v),
                    Aligned ? _mm_load_si128(v + 1) : _mm_loadu_si128(v + 1)};
    }
    static __m128 alphaOf(const Stored& s) {
        if constexpr (sizeof(T) == 1) {
            return normalised(_mm_srli_epi32(s.first, 24));
        } else {
            const __m128i a01 = _mm_shuffle_epi32(_mm_srli_epi64(s.first, 48), _MM_SHUFFLE(2, 0, 2, 0));
            const __m128i a23 = _mm_shuffle_epi32(_mm_srli_epi64(s.second, 48), _MM_SHUFFLE(2, 0, 2, 0));
            return normalised(_mm_unpacklo_epi64(a01, a23));
        }
    }
    // The stored pixels with their alphas replaced by the integers 0..white
    // of the four lanes, into an output that is 16-byte aligned.
    static void storeWithAlpha(unsigned char* p, const Stored& s, __m128i alphas) {
        __m128i* v = reinterpret_cast<__m128i*>(p);
        if constexpr (sizeof(T) == 1) {
            const __m128i colour = _mm_and_si128(s.first, _mm_set1_epi32(0x00FFFFFF));
            _mm_store_si128(v, _mm_or_si128(colour, _mm_slli_epi32(alphas, 24)));
        } else {
            const __m128i alphaWords = _mm_setr_epi32(0, -65536, 0, -65536);
            const auto place = [&](__m128i stored, __m128i twoAlphas) {
                return _mm_or_si128(_mm_andnot_si128(alphaWords, stored),
                                    _mm_and_si128(alphaWords, _mm_slli_epi32(twoAlphas, 16)));
            };
            _mm_store_si128(v, place(s.first, _mm_shuffle_epi32(alphas, _MM_SHUFFLE(1, 1, 0, 0))));
            _mm_store_si128(v + 1, place(s.second, _mm_shuffle_epi32(alphas, _MM_SHUFFLE(3, 3, 2, 2))));
        }
    }

    // Two vectors of two 16-bit pixels each to the runs (R, G) and (B, A);
    // applied to those runs it gives the pixels back.
    static void transposeWords(__m128i& first, __m128i& second) {
        const __m128i lo = _mm_unpacklo_epi16(first, second), hi = _mm_unpackhi_epi16(first, second);
        first = _mm_unpacklo_epi16(lo, hi);
        second = _mm_unpackhi_epi16(lo, hi);
    }
};

}  // namespace ZQ::Image::lanes

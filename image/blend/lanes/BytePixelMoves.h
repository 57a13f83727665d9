// What every build's 8-bit pixels share: one pixel in and out of four lanes
// by unpacking, and four pixels' channel runs packed back to bytes. Build
// gives its byte transposes: planar(16 bytes) to the runs (R, G) and (B, A)
// as words, and interleaved(bytes of the four runs, packed R G B A) back to
// pixel order. A template on the build's lanes and transposes, so each build
// compiles its own copy.
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "image/blend/lanes/IntegerChannels.h"
#include "image/blend/lanes/Quad.h"

namespace ZQ::Image::lanes {

template <class Lanes, class Transposes>
struct BytePixelMoves {
    using Q = Quad<Lanes>;
    using C = IntegerChannels<Lanes, uint8_t>;
    template <bool Aligned>
    static Q load(const unsigned char* p) {
        const __m128i raw = Aligned ? _mm_load_si128(reinterpret_cast<const __m128i*>(p))
                                    : _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i rg, ba;
        Transposes::planar(raw, rg, ba);
        return {C::low(rg), C::high(rg), C::low(ba), C::high(ba)};
    }
    // Into an output that is 16-byte aligned.
    static void store(unsigned char* p, const Q& q) {
        const __m128i rg = _mm_packs_epi32(C::quantised(q.r), C::quantised(q.g));
        const __m128i ba = _mm_packs_epi32(C::quantised(q.b), C::quantised(q.a));
        _mm_store_si128(reinterpret_cast<__m128i*>(p), Transposes::interleaved(rg, ba));
    }
    static __m128i alphaIntegers(__m128 v) { return C::quantised(v); }
    static __m128 loadOne(const unsigned char* p) {
        int32_t pixel;
        std::memcpy(&pixel, p, sizeof pixel);
        return C::low(_mm_unpacklo_epi8(_mm_cvtsi32_si128(pixel), _mm_setzero_si128()));
    }
    static void storeOne(unsigned char* p, __m128 v) {
        const __m128i words = _mm_packs_epi32(C::quantised(v), _mm_setzero_si128());
        const int32_t pixel = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
        std::memcpy(p, &pixel, sizeof pixel);
    }
};

}  // namespace ZQ::Image::lanes

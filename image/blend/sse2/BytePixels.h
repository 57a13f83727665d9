// 8-bit pixels in and out of the SSE2 lanes without a byte shuffle: bytes
// unpacked to words and the words transposed by unpacking, each way.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "image/blend/lanes/BytePixelMoves.h"
#include "image/blend/lanes/IntegerChannels.h"
#include "image/blend/sse2/Lanes.h"

namespace ZQ::Image::sse2 {

struct ByteTransposes {
    using Words = lanes::IntegerChannels<Lanes, uint16_t>;
    static void planar(__m128i raw, __m128i& rg, __m128i& ba) {
        rg = _mm_unpacklo_epi8(raw, _mm_setzero_si128());
        ba = _mm_unpackhi_epi8(raw, _mm_setzero_si128());
        Words::transposeWords(rg, ba);
    }
    static __m128i interleaved(__m128i rg, __m128i ba) {
        Words::transposeWords(rg, ba);
        return _mm_packus_epi16(rg, ba);
    }
};

template <class T>
struct Pixels;

template <>
struct Pixels<uint8_t> : lanes::BytePixelMoves<Lanes, ByteTransposes> {};

}  // namespace ZQ::Image::sse2

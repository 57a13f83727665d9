// The byte transposes of the builds that have a byte shuffle: interleaved
// pixels to the runs R0..R3, G0..G3, B0..B3, A0..A3 and back (the shuffle is
// its own inverse). A template on the build's lanes, so each build compiles
// its own copy.
#pragma once

#include <tmmintrin.h>

namespace ZQ::Image::lanes {

template <class Lanes>
struct ShuffleByteTransposes {
    static __m128i shuffle(__m128i v) {
        return _mm_shuffle_epi8(v, _mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15));
    }
    static void planar(__m128i raw, __m128i& rg, __m128i& ba) {
        const __m128i runs = shuffle(raw);
        rg = _mm_unpacklo_epi8(runs, _mm_setzero_si128());
        ba = _mm_unpackhi_epi8(runs, _mm_setzero_si128());
    }
    static __m128i interleaved(__m128i rg, __m128i ba) { return shuffle(_mm_packus_epi16(rg, ba)); }
};

}  // namespace ZQ::Image::lanes

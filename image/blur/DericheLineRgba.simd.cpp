// The four-channel line filter, one build per instruction set: a pixel per
// step, the feed-forward in four float lanes and the feedback in two pairs
// of double lanes.
#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "image/blur/DericheRecords.h"

namespace ZQ::Image::STROBIX_SIMD_NS {
namespace {

// Four doubles for one pixel's channels, held two per register, since an SSE2 register has two
// double lanes.
struct Pair {
    __m128d lo, hi;  // red and green, blue and alpha
};

// The low two floats are widened directly; movehl moves the high two down so they can be widened.
Pair widen(__m128 v) { return Pair{_mm_cvtps_pd(v), _mm_cvtps_pd(_mm_movehl_ps(v, v))}; }

// Back to four floats, red and green low, blue and alpha high.
__m128 narrow(const Pair& p) { return _mm_movelh_ps(_mm_cvtpd_ps(p.lo), _mm_cvtpd_ps(p.hi)); }

// Unaligned loads, so work needs only 8-byte alignment.
Pair loadWork(const double* at) { return Pair{_mm_loadu_pd(at), _mm_loadu_pd(at + 2)}; }

void storeWork(double* at, const Pair& p) {
    _mm_storeu_pd(at, p.lo);
    _mm_storeu_pd(at + 2, p.hi);
}

template <DericheSamples S>
__m128 loadPixel(const unsigned char* at) {
    const __m128i zero = _mm_setzero_si128();
    if constexpr (S == DericheSamples::Float) {
        return _mm_loadu_ps(reinterpret_cast<const float*>(at));
    } else if constexpr (S == DericheSamples::Bits8) {
        int32_t bytes;
        std::memcpy(&bytes, at, 4);
        // The four bytes are zero-extended to 16 and then 32 bits before conversion, so 255 loads
        // as 255.0.
        const __m128i words = _mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero);
        return _mm_cvtepi32_ps(_mm_unpacklo_epi16(words, zero));
    } else {
        // Eight bytes are four 16-bit channels, zero-extended to 32 bits.
        const __m128i words = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
        return _mm_cvtepi32_ps(_mm_unpacklo_epi16(words, zero));
    }
}

// Rounds to even and saturates; NaN stores 0, any value above white stores
// white. Returns whether a non-temporal store was made.
template <DericheSamples S>
bool storePixel(unsigned char* at, __m128 v) {
    if constexpr (S == DericheSamples::Float) {
        // Only 16-byte aligned float pixels are streamed; a streamed store bypasses the cache and
        // needs the fence at the end of linesRgba.
        if ((reinterpret_cast<uintptr_t>(at) & 15) == 0) {
            _mm_stream_ps(reinterpret_cast<float*>(at), v);
            return true;
        }
        _mm_storeu_ps(reinterpret_cast<float*>(at), v);
    } else if constexpr (S == DericheSamples::Bits8) {
        // min with the white first: NaN stays NaN, which converts to the
        // integer indefinite and saturates to 0.
        const __m128i i = _mm_cvtps_epi32(_mm_min_ps(_mm_set1_ps(255.0f), v));
        const __m128i words = _mm_packs_epi32(i, i);
        const int32_t bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
        std::memcpy(at, &bytes, 4);
    } else {
        const __m128 clamped = _mm_min_ps(_mm_set1_ps(65535.0f), v);
        // Shifting down by 32768 fits the range into signed 16 bits for the saturating pack.
        // Example: 65535 becomes 32767 and 0 becomes -32768, while -5 gives -32773, which the pack
        // saturates to -32768.
        const __m128i i = _mm_cvtps_epi32(_mm_sub_ps(clamped, _mm_set1_ps(32768.0f)));
        __m128i words = _mm_packs_epi32(i, i);
        // A signed 0 here becomes 32768 once the sign bit is flipped, so this caps at the lower
        // white: 40000 becomes 7232, then 0, then 32768.
        if constexpr (S == DericheSamples::Bits16White32768) words = _mm_min_epi16(words, _mm_setzero_si128());
        // Flipping the sign bit undoes the shift: -32768 stores 0 and 32767 stores 65535. A NaN,
        // kept by the min, converts to the integer indefinite and so also stores 0.
        words = _mm_xor_si128(words, _mm_set1_epi16(-32768));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(at), words);
    }
    return false;
}

// The weighted means of the pixels nearest one end, in float.
template <DericheSamples S>
void edgeMeans(const unsigned char* first, int64_t step, int64_t lineStep, int32_t lines, int64_t m,
               const double* taps, __m128* means) {
    for (int32_t l = 0; l < lines; ++l) means[l] = _mm_setzero_ps();
    // Unlike the double version, the taps, sums and means here are in float, so the seeds can
    // differ slightly from those of the per-channel filter.
    float tapSum = 0;
    for (int64_t k = 0; k < m; ++k) {
        const float tap = float(taps[k]);
        const __m128 weight = _mm_set1_ps(tap);
        const unsigned char* row = first + k * step;
        for (int32_t l = 0; l < lines; ++l)
            means[l] = _mm_add_ps(_mm_mul_ps(loadPixel<S>(row + l * lineStep), weight), means[l]);
        tapSum += tap;
    }
    if (tapSum != 0) {
        const __m128 sum = _mm_set1_ps(tapSum);
        for (int32_t l = 0; l < lines; ++l) means[l] = _mm_div_ps(means[l], sum);
    }
}

// y = (((f - d4 y4) - d3 y3) - d2 y2) - d1 y1 in one pair of double lanes.
__m128d feedback(__m128d f, __m128d d1, __m128d d2, __m128d d3, __m128d d4, __m128d y1, __m128d y2, __m128d y3,
                 __m128d y4) {
    f = _mm_sub_pd(f, _mm_mul_pd(d4, y4));
    f = _mm_sub_pd(f, _mm_mul_pd(d3, y3));
    f = _mm_sub_pd(f, _mm_mul_pd(d2, y2));
    return _mm_sub_pd(f, _mm_mul_pd(d1, y1));
}

template <DericheSamples S>
void linesRgba(const void* input, void* output, double* work, const DericheLines& shape, const DericheTerms& k) {
    const int32_t count = shape.count, lines = shape.lines;
    // The same shape limits as the per-channel filter; any other shape writes nothing.
    if (count <= 0 || lines <= 0 || lines > kMaxDericheLines) return;
    const unsigned char* in = static_cast<const unsigned char*>(input);
    unsigned char* out = static_cast<unsigned char*>(output);
    const int64_t inStride = shape.inStride, inLineStep = shape.inLineStep;
    const int64_t m = count < k.tapCount ? count : k.tapCount;
    const bool seeded = k.order == DericheOrder::Gaussian;
    // The norm and the feed-forward coefficients are narrowed to float; only the feedback
    // coefficients stay in double.
    const float normF = float(k.norm), n0F = float(k.n0);
    const __m128d d1 = _mm_set1_pd(k.d1), d2 = _mm_set1_pd(k.d2), d3 = _mm_set1_pd(k.d3), d4 = _mm_set1_pd(k.d4);

    __m128 xa[kMaxDericheLines], xb[kMaxDericheLines], xc[kMaxDericheLines], xd[kMaxDericheLines];
    Pair ya[kMaxDericheLines], yb[kMaxDericheLines], yc[kMaxDericheLines], yd[kMaxDericheLines];

    // Causal.
    {
        const __m128 n0 = _mm_set1_ps(n0F), n1 = _mm_set1_ps(float(k.n1));
        const __m128 n2 = _mm_set1_ps(float(k.n2)), n3 = _mm_set1_ps(float(k.n3));
        if (seeded) edgeMeans<S>(in, inStride, inLineStep, lines, m, k.taps, xa);
        // As in the per-channel filter, 1/norm + n0 is twice the summed causal response and is
        // halved below, so a constant line starts near its settled value.
        const __m128 gain = _mm_set1_ps(1.0f / normF + n0F);
        for (int32_t l = 0; l < lines; ++l) {
            const __m128 c0 = seeded ? xa[l] : _mm_setzero_ps();
            const Pair y0 = widen(_mm_mul_ps(_mm_mul_ps(gain, c0), _mm_set1_ps(0.5f)));
            xa[l] = xb[l] = xc[l] = c0;
            ya[l] = yb[l] = yc[l] = yd[l] = y0;
        }
        for (int32_t i = 0; i < count; ++i) {
            const unsigned char* row = in + i * inStride;
            // work holds four doubles per pixel: channel c of line l at pixel i is at (i * lines +
            // l) * 4 + c.
            double* w = work + (int64_t(i) * lines) * 4;
            for (int32_t l = 0; l < lines; ++l) {
                const __m128 x = loadPixel<S>(row + l * inLineStep);
                // Feed-forward in float, from the oldest input to the current one.
                const __m128 f = _mm_add_ps(
                    _mm_add_ps(_mm_add_ps(_mm_mul_ps(n3, xc[l]), _mm_mul_ps(n2, xb[l])), _mm_mul_ps(n1, xa[l])),
                    _mm_mul_ps(n0, x));
                // Widened to double for the feedback, two channels per call.
                const Pair fw = widen(f);
                const Pair y{feedback(fw.lo, d1, d2, d3, d4, ya[l].lo, yb[l].lo, yc[l].lo, yd[l].lo),
                             feedback(fw.hi, d1, d2, d3, d4, ya[l].hi, yb[l].hi, yc[l].hi, yd[l].hi)};
                storeWork(w + 4 * l, y);
                xc[l] = xb[l];
                xb[l] = xa[l];
                xa[l] = x;
                yd[l] = yc[l];
                yc[l] = yb[l];
                yb[l] = ya[l];
                ya[l] = y;
            }
        }
    }

    // Anticausal, down to the first pixel that is output.
    if (count <= shape.offset) return;
    {
        const __m128 m1 = _mm_set1_ps(float(k.m1)), m2 = _mm_set1_ps(float(k.m2));
        const __m128 m3 = _mm_set1_ps(float(k.m3)), m4 = _mm_set1_ps(float(k.m4));
        if (seeded) edgeMeans<S>(in + int64_t(count - 1) * inStride, -inStride, inLineStep, lines, m, k.taps, xa);
        // 1/norm - n0 seeds the backward recursion with the part of the gain the causal pass
        // leaves out.
        const __m128 gain = _mm_set1_ps(1.0f / normF - n0F);
        for (int32_t l = 0; l < lines; ++l) {
            const __m128 c1 = seeded ? xa[l] : _mm_setzero_ps();
            const Pair y1 = widen(_mm_mul_ps(_mm_mul_ps(gain, c1), _mm_set1_ps(0.5f)));
            xa[l] = xb[l] = xc[l] = xd[l] = c1;
            ya[l] = yb[l] = yc[l] = yd[l] = y1;
        }
        for (int32_t i = count - 1; i >= shape.offset; --i) {
            const unsigned char* row = in + i * inStride;
            double* w = work + (int64_t(i) * lines) * 4;
            for (int32_t l = 0; l < lines; ++l) {
                const __m128 f = _mm_add_ps(
                    _mm_add_ps(_mm_add_ps(_mm_mul_ps(m4, xd[l]), _mm_mul_ps(m3, xc[l])), _mm_mul_ps(m2, xb[l])),
                    _mm_mul_ps(m1, xa[l]));
                const Pair fw = widen(f);
                const Pair y{feedback(fw.lo, d1, d2, d3, d4, ya[l].lo, yb[l].lo, yc[l].lo, yd[l].lo),
                             feedback(fw.hi, d1, d2, d3, d4, ya[l].hi, yb[l].hi, yc[l].hi, yd[l].hi)};
                // The causal result for this pixel is read back, and the anticausal one is added
                // to it in double.
                const Pair sum = loadWork(w + 4 * l);
                storeWork(w + 4 * l, Pair{_mm_add_pd(sum.lo, y.lo), _mm_add_pd(sum.hi, y.hi)});
                xd[l] = xc[l];
                xc[l] = xb[l];
                xb[l] = xa[l];
                // Loaded after use, so the backward sum covers only pixels beyond this one; the
                // centre pixel came in through n0.
                xa[l] = loadPixel<S>(row + l * inLineStep);
                yd[l] = yc[l];
                yc[l] = yb[l];
                yb[l] = ya[l];
                ya[l] = y;
            }
        }
    }

    // The sum is narrowed to float before scaling, so the final multiply and the rounding happen
    // in float.
    const __m128 norm = _mm_set1_ps(normF);
    bool streamed = false;
    for (int32_t j = 0; j < shape.n; ++j) {
        // Output j takes pixel offset + j; stores begin only after both passes, so every input
        // pixel has already been read.
        const double* w = work + (int64_t(shape.offset + j) * lines) * 4;
        unsigned char* row = out + j * shape.outStride;
        for (int32_t l = 0; l < lines; ++l)
            streamed |= storePixel<S>(row + l * shape.outLineStep, _mm_mul_ps(narrow(loadWork(w + 4 * l)), norm));
    }
    // Non-temporal stores must be visible before another thread reads them.
    if (streamed) _mm_sfence();
}

}  // namespace

// One entry per sample format, under the build namespace the header declares; each only selects
// the template.
void dericheLinesRgbaFloat(const void* input, void* output, double* work, const DericheLines& shape,
                           const DericheTerms& terms) {
    linesRgba<DericheSamples::Float>(input, output, work, shape, terms);
}

void dericheLinesRgba16(const void* input, void* output, double* work, const DericheLines& shape,
                        const DericheTerms& terms) {
    linesRgba<DericheSamples::Bits16>(input, output, work, shape, terms);
}

void dericheLinesRgba16White32768(const void* input, void* output, double* work, const DericheLines& shape,
                                  const DericheTerms& terms) {
    linesRgba<DericheSamples::Bits16White32768>(input, output, work, shape, terms);
}

void dericheLinesRgba8(const void* input, void* output, double* work, const DericheLines& shape,
                       const DericheTerms& terms) {
    linesRgba<DericheSamples::Bits8>(input, output, work, shape, terms);
}

}  // namespace ZQ::Image::STROBIX_SIMD_NS

// The levels kernels of one SIMD build (SSE2 or SSE4.1): one pixel per step,
// its R, G, B, A in the four lanes of one float vector, the power through
// four-lane Cephes logarithm and exponential. Integer stores round half to
// even and saturate; the two builds differ only in how they widen pixels and
// store 16-bit results.
#include <emmintrin.h>
#ifdef __SSE4_1__
#include <smmintrin.h>
#endif

#include <cstdint>
#include <cstring>

#include "image/colour/BalanceSimd.h"

namespace ZQ::Image::STROBIX_SIMD_NS {
namespace {

// Lanes 0 to 2 hold R, G and B, and lane 3 holds alpha. alignas(16) lets balanceRows read each
// array with the aligned _mm_load_ps.
struct alignas(16) BalanceOp {
    float scaleLanes[4];
    float offsetLanes[4];
    float powerLanes[4];
};

__m128 bitsAsFloats(uint32_t bits) { return _mm_castsi128_ps(_mm_set1_epi32(int32_t(bits))); }

// --- logLanes, expLanes, powLanes ---

__m128 logLanes(__m128 x) {
    // Lanes at or below zero are all ones here; ORing this mask into the result at the end makes
    // those lanes NaN.
    const __m128 invalid = _mm_cmple_ps(x, _mm_setzero_ps());
    x = _mm_max_ps(x, bitsAsFloats(0x00800000u));  // a NaN takes the smallest normal
    const __m128i bits = _mm_castps_si128(x);
    // For positive x the shift leaves the biased exponent; subtracting 127 and adding 1 gives e to
    // match the mantissa m below.
    __m128 e = _mm_cvtepi32_ps(_mm_sub_epi32(_mm_srli_epi32(bits, 23), _mm_set1_epi32(127)));
    e = _mm_add_ps(e, _mm_set1_ps(1.0f));
    // m keeps x's mantissa bits under 0.5's exponent, so m lies in [0.5, 1) and x = m·2^e; x = 8
    // gives e = 4 and m = 0.5.
    __m128 m = _mm_or_ps(_mm_and_ps(x, bitsAsFloats(0x807FFFFFu)), _mm_set1_ps(0.5f));

    // Lanes with m under the threshold take 2m - 1 and e - 1, the others take m - 1 and e, so x =
    // (m + 1)·2^e holds either way.
    const __m128 small = _mm_cmplt_ps(m, bitsAsFloats(0x3F3504F3u));
    const __m128 extra = _mm_and_ps(m, small);
    m = _mm_add_ps(_mm_sub_ps(m, _mm_set1_ps(1.0f)), extra);
    e = _mm_sub_ps(e, _mm_and_ps(_mm_set1_ps(1.0f), small));

    const __m128 z = _mm_mul_ps(m, m);
    static const float c[9] = {7.0376836292e-2f,  -1.1514610310e-1f, 1.1676998740e-1f,
                               -1.2420140846e-1f, 1.4249322787e-1f,  -1.6668057665e-1f,
                               2.0000714765e-1f,  -2.4999993993e-1f, 3.3333331174e-1f};
    __m128 u = _mm_set1_ps(c[0]);
    // Horner evaluation of the nine coefficients in m; the product below makes it u·m·m².
    for (int i = 1; i < 9; ++i) u = _mm_add_ps(_mm_mul_ps(u, m), _mm_set1_ps(c[i]));
    u = _mm_mul_ps(_mm_mul_ps(u, m), z);

    // e's term enters in two parts: the small constant here, the larger one in the final sum.
    u = _mm_add_ps(u, _mm_mul_ps(e, _mm_set1_ps(-2.12194440e-4f)));
    u = _mm_sub_ps(u, _mm_mul_ps(z, _mm_set1_ps(0.5f)));
    const __m128 result = _mm_add_ps(_mm_mul_ps(e, _mm_set1_ps(0.693359375f)), _mm_add_ps(u, m));
    return _mm_or_ps(result, invalid);
}

__m128 expLanes(__m128 t) {
    // Both bounds apply before n is built from t.
    t = _mm_min_ps(t, bitsAsFloats(0x42B0C0A5u));  // a NaN takes the upper bound
    t = _mm_max_ps(t, bitsAsFloats(0xC2B0C0A5u));

    // Adding one half before the floor rounds the scaled t to the nearest integer n.
    const __m128 f = _mm_add_ps(_mm_mul_ps(t, _mm_set1_ps(1.44269504088896341f)), _mm_set1_ps(0.5f));
    __m128i n = _mm_cvttps_epi32(f);
    // Truncation rounds toward zero; where it lands above f, adding the all-ones mask subtracts 1.
    // For example, f = -1.3 truncates to -1, which is above f, so n = -2.
    n = _mm_add_epi32(n, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(n), f)));  // floor: a true mask is -1
    const __m128 fn = _mm_cvtepi32_ps(n);

    // r is t minus n times the two constants, subtracted in two steps with the larger one first.
    __m128 r = _mm_sub_ps(t, _mm_mul_ps(fn, _mm_set1_ps(0.693359375f)));
    r = _mm_sub_ps(r, _mm_mul_ps(fn, _mm_set1_ps(-2.12194440e-4f)));

    const __m128 z = _mm_mul_ps(r, r);
    static const float d[6] = {1.9875691500e-4f, 1.3981999507e-3f, 8.3334519073e-3f,
                               4.1665795894e-2f, 1.6666665459e-1f, 5.0000001201e-1f};
    __m128 w = _mm_set1_ps(d[0]);
    for (int i = 1; i < 6; ++i) w = _mm_add_ps(_mm_mul_ps(w, r), _mm_set1_ps(d[i]));
    w = _mm_add_ps(_mm_add_ps(_mm_mul_ps(w, z), r), _mm_set1_ps(1.0f));

    // Adding 127 and shifting into the exponent bits builds the float 2^n directly; n = 3 gives
    // the bits of 8.
    const __m128 twoToN = _mm_castsi128_ps(_mm_slli_epi32(_mm_add_epi32(n, _mm_set1_epi32(127)), 23));
    return _mm_mul_ps(w, twoToN);
}

// Lanes where the mask is all ones take whenSet; lanes where it is all zeros take otherwise.
__m128 select(__m128 mask, __m128 whenSet, __m128 otherwise) {
    return _mm_or_ps(_mm_and_ps(mask, whenSet), _mm_andnot_ps(mask, otherwise));
}

// A base at or below zero gives what the standard power gives for zero
// (0 for y > 0, 1 for y = 0, infinity for y < 0), so black stays black and a
// colour below black never turns into the exponential's upper bound.
__m128 powLanes(__m128 x, __m128 y) {
    const __m128 zero = _mm_setzero_ps();
    // general is computed for every lane, even where the base is at or below zero and the last
    // select discards it.
    const __m128 general = expLanes(_mm_mul_ps(y, logLanes(x)));
    __m128 atZero = _mm_and_ps(_mm_cmpeq_ps(y, zero), _mm_set1_ps(1.0f));
    atZero = select(_mm_cmplt_ps(y, zero), bitsAsFloats(0x7F800000u), atZero);
    atZero = select(_mm_cmpunord_ps(y, y), y, atZero);
    // Examples: x = 0 with y = 0.5 gives 0, and x = -2 with y = 0 gives 1.
    return select(_mm_cmple_ps(x, zero), atZero, general);
}

// --- pixels ---

template <class T>
constexpr float white() {
    // The cast back to T keeps all bits set after promotion: 255 for uint8_t and 65535 for
    // uint16_t.
    return T(~T(0));
}
template <>
constexpr float white<float>() {
    return 1.0f;
}

template <class T>
__m128 loadPixel(const unsigned char* p);

template <>
__m128 loadPixel<uint8_t>(const unsigned char* p) {
    // The four 8-bit channels of one pixel are four bytes, read through memcpy at any alignment.
    int32_t bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    const __m128i packed = _mm_cvtsi32_si128(bytes);
#ifdef __SSE4_1__
    // Each byte is widened with zeros to a 32-bit lane and then converted; the SSE2 path widens in
    // two unpack steps.
    return _mm_cvtepi32_ps(_mm_cvtepu8_epi32(packed));
#else
    const __m128i zero = _mm_setzero_si128();
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(packed, zero), zero));
#endif
}

template <>
__m128 loadPixel<uint16_t>(const unsigned char* p) {
    int64_t words;
    std::memcpy(&words, p, sizeof words);
    // The four 16-bit channels fill eight bytes, widened to four 32-bit lanes.
    const __m128i packed = _mm_cvtsi64_si128(words);
#ifdef __SSE4_1__
    return _mm_cvtepi32_ps(_mm_cvtepu16_epi32(packed));
#else
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(packed, _mm_setzero_si128()));
#endif
}

template <>
__m128 loadPixel<float>(const unsigned char* p) {
    return _mm_loadu_ps(reinterpret_cast<const float*>(p));
}

// v is at least 0 here; the minimum with white saturates values of any size,
// which the integer conversion alone would turn negative.
template <class T>
void storePixel(unsigned char* p, __m128 v);

template <>
void storePixel<uint8_t>(unsigned char* p, __m128 v) {
    // The signed pack to 16 bits, then the unsigned pack to 8 bits, keep values 0..255 unchanged.
    const __m128i n = _mm_cvtps_epi32(_mm_min_ps(v, _mm_set1_ps(255.0f)));
    const __m128i words = _mm_packs_epi32(n, n);
    const int32_t bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
    std::memcpy(p, &bytes, sizeof bytes);
}

template <>
void storePixel<uint16_t>(unsigned char* p, __m128 v) {
    v = _mm_min_ps(v, _mm_set1_ps(65535.0f));
#ifdef __SSE4_1__
    const __m128i n = _mm_cvtps_epi32(v);
    // The unsigned pack saturates each lane to 0..65535; its low eight bytes hold the four
    // channels.
    const int64_t words = _mm_cvtsi128_si64(_mm_packus_epi32(n, n));
#else
    // No unsigned pack: round around zero and saturate signed.
    const __m128i n = _mm_cvtps_epi32(_mm_add_ps(v, _mm_set1_ps(-32768.0f)));
    // Signed saturation holds -32768..32767, and adding -32768 in 16 bits wraps back: 65535 goes
    // to 32767 and then to 65535, while 0 goes to -32768 and then to 0.
    const __m128i packed = _mm_packs_epi32(n, n);
    const int64_t words = _mm_cvtsi128_si64(_mm_add_epi16(packed, _mm_set1_epi16(int16_t(-32768))));
#endif
    std::memcpy(p, &words, sizeof words);
}

template <>
void storePixel<float>(unsigned char* p, __m128 v) {
    _mm_storeu_ps(reinterpret_cast<float*>(p), v);
}

// --- kernels ---

template <class T, bool clamp, bool gamma>
void balanceRows(const ImageView& output, const SourceAccessor& input, const Rect& band, const BalanceOp& op,
                 Progress& progress) {
    // An empty or inverted row range writes nothing; an inverted column range likewise gives zero
    // columns.
    if (!(band.y1 < band.y2)) return;
    constexpr int64_t P = 4 * int64_t(sizeof(T));
    const int64_t rows = int64_t(band.y2) - band.y1;
    const int64_t columns = band.x1 < band.x2 ? int64_t(band.x2) - band.x1 : 0;
    const ImageView& source = input.view;
    // Both views are addressed from their own bounds' corner, so the band must lie inside both;
    // each pixel is read and written at the same position.
    unsigned char* outRow = static_cast<unsigned char*>(output.data) +
                            (int64_t(band.y1) - output.bounds.y1) * output.rowBytes +
                            (int64_t(band.x1) - output.bounds.x1) * P;
    const unsigned char* inRow = static_cast<const unsigned char*>(source.data) +
                                 (int64_t(band.y1) - source.bounds.y1) * source.rowBytes +
                                 (int64_t(band.x1) - source.bounds.x1) * P;

    const __m128 scale = _mm_load_ps(op.scaleLanes);
    const __m128 offset = _mm_load_ps(op.offsetLanes);
    const __m128 power = _mm_load_ps(op.powerLanes);
    const __m128 W = _mm_set1_ps(white<T>());
    // _mm_set_epi32 lists lanes from high to low, so only lane 3, alpha, is set.
    const __m128 alphaLane = _mm_castsi128_ps(_mm_set_epi32(-1, 0, 0, 0));
    const __m128 zero = _mm_setzero_ps();

    for (int64_t row = 0; row < rows; ++row) {
        unsigned char* out = outRow;
        const unsigned char* in = inRow;
        for (int64_t x = 0; x < columns; ++x, out += P, in += P) {
            __m128 v = loadPixel<T>(in);
            if constexpr (gamma) {
                // Float channels are raised directly; integer channels are first divided by white,
                // so 128 on 8 bits with power 0.5 gives about 0.709 times 255, near 180.7.
                const __m128 raised = sizeof(T) == 4 ? powLanes(v, power)
                                                     : _mm_mul_ps(W, powLanes(_mm_div_ps(v, W), power));
                v = select(alphaLane, v, raised);
            }
            v = _mm_add_ps(_mm_mul_ps(v, scale), offset);
            // Negative results become zero. Alpha also passes through this maximum and, when
            // clamping, through the minimum with white, with its scale 1 and offset 0.
            v = _mm_max_ps(v, zero);
            if constexpr (clamp) v = _mm_min_ps(v, W);
            storePixel<T>(out, v);
        }
        // Reports at row 0 and every 32nd row after it, as rows done out of rows.
        if (row % 32 == 0) setBalanceProgress(progress, row, rows);
        outRow += output.rowBytes;
        inRow += source.rowBytes;
    }
}

template <class T, bool clamp, bool gamma>
bool balanceEntry(const ImageView& output, const ImageView& input, const Rect& band, Progress& progress,
                  float scale, float offset, float power) {
    SourceAccessor accessor;
    accessor.view = input;
    accessor.minDx = accessor.minDy = accessor.maxDx = accessor.maxDy = 0;
    // The caller's offset is in units of white: 0.1 becomes 25.5 on 8 bits and 6553.5 on 16 bits.
    const float oW = offset * white<T>();  // float images keep o as it is
    BalanceOp op = {{scale, scale, scale, 1.0f}, {oW, oW, oW, 0.0f}, {power, power, power, 1.0f}};
    balanceRows<T, clamp, gamma>(output, accessor, band, op, progress);
    // Returns true for any band, so the dispatcher never falls back past this build.
    return true;
}

}  // namespace

template <class T>
bool balanceLinear(const ImageView& output, const ImageView& input, const Rect& band, Progress& progress,
                   float scale, float offset) {
    return balanceEntry<T, false, false>(output, input, band, progress, scale, offset, 1.0f);
}

template <class T>
bool balanceClampLinear(const ImageView& output, const ImageView& input, const Rect& band, Progress& progress,
                        float scale, float offset) {
    return balanceEntry<T, true, false>(output, input, band, progress, scale, offset, 1.0f);
}

template <class T>
bool balanceGamma(const ImageView& output, const ImageView& input, const Rect& band, Progress& progress,
                  float scale, float offset, float power) {
    return balanceEntry<T, false, true>(output, input, band, progress, scale, offset, power);
}

template <class T>
bool balanceClampGamma(const ImageView& output, const ImageView& input, const Rect& band, Progress& progress,
                       float scale, float offset, float power) {
    return balanceEntry<T, true, true>(output, input, band, progress, scale, offset, power);
}

// Explicit instantiations of the four entries for each of the three channel types, so other files
// can link to them.
#define ZQ_BALANCE_INSTANCES(T)                                                                                   \
    template bool balanceLinear<T>(const ImageView&, const ImageView&, const Rect&, Progress&, float, float);       \
    template bool balanceClampLinear<T>(const ImageView&, const ImageView&, const Rect&, Progress&, float, float);  \
    template bool balanceGamma<T>(const ImageView&, const ImageView&, const Rect&, Progress&, float, float, float); \
    template bool balanceClampGamma<T>(const ImageView&, const ImageView&, const Rect&, Progress&, float, float,    \
                                       float);
ZQ_BALANCE_INSTANCES(uint8_t)
ZQ_BALANCE_INSTANCES(uint16_t)
ZQ_BALANCE_INSTANCES(float)
#undef ZQ_BALANCE_INSTANCES

namespace {

// Runs fn over count values four at a time, the tail padded with copies.
template <class Fn>
void overLanes(const float* a, const float* b, float* result, int64_t count, Fn fn) {
    // Example: count = 6 runs i = 0 over lanes 0..3, then i = 4 over lanes 4, 5, 4, 4, writing
    // only results 4 and 5; a count of 0 runs nothing.
    for (int64_t i = 0; i < count; i += 4) {
        float x[4], y[4], r[4];
        for (int k = 0; k < 4; ++k) {
            const int64_t at = i + k < count ? i + k : i;
            x[k] = a[at];
            // A null b gives zeros as second arguments, which the one-argument lambdas ignore.
            y[k] = b ? b[at] : 0.0f;
        }
        _mm_storeu_ps(r, fn(_mm_loadu_ps(x), _mm_loadu_ps(y)));
        for (int k = 0; k < 4 && i + k < count; ++k) result[i + k] = r[k];
    }
}

}  // namespace

// Each result[i] is powLanes of x[i] and y[i], so bases at or below zero follow its rules.
void powFloats(const float* x, const float* y, float* result, int64_t count) {
    overLanes(x, y, result, count, [](__m128 a, __m128 b) { return powLanes(a, b); });
}

// Inputs at or below zero give NaN.
void logFloats(const float* x, float* result, int64_t count) {
    overLanes(x, nullptr, result, count, [](__m128 a, __m128) { return logLanes(a); });
}

void expFloats(const float* t, float* result, int64_t count) {
    overLanes(t, nullptr, result, count, [](__m128 a, __m128) { return expLanes(a); });
}

}  // namespace ZQ::Image::STROBIX_SIMD_NS

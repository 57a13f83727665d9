// The HSV colour-correction kernel of the SSE2, SSSE3 and SSE4.1 builds:
// four pixels at a time in the aligned middle of each row, one at a time at
// its edges. Vector results round half to even; single pixels truncate as
// the portable kernel does.
#include <emmintrin.h>
#ifdef __SSSE3__
#include <tmmintrin.h>
#endif
#ifdef __SSE4_1__
#include <smmintrin.h>
#endif

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "image/colour/HsvPixel.h"
#include "image/colour/HsvSimd.h"
#include "image/colour/HsvccOp.h"

#if defined(__SSE4_1__)
// The entry's name follows the flags this unit is compiled with, so one source yields each of the
// three entries declared in HsvSimd.h.
#define STROBIX_HSV_ENTRY hsvccSse41
#elif defined(__SSSE3__)
#define STROBIX_HSV_ENTRY hsvccSsse3
#else
#define STROBIX_HSV_ENTRY hsvccSse2
#endif

namespace ZQ::Image::STROBIX_SIMD_NS {
namespace {

// --- one pixel: the shared formula with this build's floor and truncation ---

struct HsvBuild {
    static float floor(float x) {
#ifdef __SSE4_1__
        const __m128 v = _mm_set_ss(x);
        return _mm_cvtss_f32(_mm_floor_ss(v, v));
#else
        return floorf(x);
#endif
    }

    // NaN and values outside int32 give INT32_MIN, as the portable kernel's conversion.
    static int32_t truncToInt32(float x) { return _mm_cvttss_si32(_mm_set_ss(x)); }
};

// --- four pixels ---

// Lane j of each plane holds pixel j.
struct Planes {
    __m128 r, g, b, a;
};

// a where mask is set, else b.
__m128 select(__m128 mask, __m128 a, __m128 b) {
#ifdef __SSE4_1__
    // blendv tests only each lane's sign bit. Every mask here comes from a compare or sectorIs,
    // whole lanes of ones or zeros, so both forms pick the same lanes.
    return _mm_blendv_ps(b, a, mask);
#else
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
#endif
}

__m128 floorLanes(__m128 x) {
#ifdef __SSE4_1__
    return _mm_floor_ps(x);
#else
    // Truncates toward zero, then subtracts 1 in lanes where that rose above x. -1.5 truncates to
    // -1, which is above it, giving -2; 2.7 gives 2 unchanged.
    const __m128 t = _mm_cvtepi32_ps(_mm_cvttps_epi32(x));
    return _mm_sub_ps(t, _mm_and_ps(_mm_cmplt_ps(x, t), _mm_set1_ps(1.0f)));
#endif
}

__m128 sectorIs(__m128i k, int sector) { return _mm_castsi128_ps(_mm_cmpeq_epi32(k, _mm_set1_epi32(sector))); }

void quad(const HsvccOp& op, Planes& p) {
    // Identity settings return the lanes untouched, yet the caller still converts them back, so
    // integer pixels still pass through float and rounding.
    if (op.hueShift == 0.0f && op.saturation == 1.0f && op.value == 1.0f) return;
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 R = p.r, G = p.g, B = p.b;
    const __m128 M = _mm_max_ps(B, _mm_max_ps(G, R));
    const __m128 N = _mm_min_ps(B, _mm_min_ps(G, R));
    const __m128 d = _mm_sub_ps(M, N);
    // Where M is 0 the division gives NaN and the mask clears it to 0; a negative float maximum
    // also gives 0, as in the single-pixel formula.
    const __m128 S = _mm_and_ps(_mm_div_ps(d, M), _mm_cmplt_ps(zero, M));
    // One reciprocal serves all three hue candidates where the single-pixel formula divides, so
    // the last bits can differ. A d of 0 makes it infinite and the candidates NaN, and the next
    // masking step zeroes those lanes.
    const __m128 r = _mm_div_ps(one, d);
    const __m128 hueR = _mm_mul_ps(_mm_sub_ps(G, B), r);
    const __m128 hueG = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(B, R), r), _mm_set1_ps(2.0f));
    const __m128 hueB = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(R, G), r), _mm_set1_ps(4.0f));
    // Red is tested first, then green, so ties for the maximum resolve as in the single-pixel
    // formula.
    __m128 H = select(_mm_cmpeq_ps(R, M), hueR, select(_mm_cmpeq_ps(G, M), hueG, hueB));
    H = _mm_andnot_ps(_mm_cmpeq_ps(d, zero), H);

    __m128 h = _mm_mul_ps(H, _mm_set1_ps(0.16666667f));
    // A red maximum with blue above green gives H in (-1, 0); H of -0.6 gives h of -0.1, which
    // becomes 0.9.
    h = select(_mm_cmplt_ps(h, zero), _mm_add_ps(h, one), h);
    h = _mm_add_ps(_mm_set1_ps(op.hueShift), h);
    // Two subtractions and an addition bring every hue in [-1, 3) into [0, 1).
    h = select(_mm_cmpge_ps(h, one), _mm_sub_ps(h, one), h);
    // Worked: hue 0.7 shifted by 1.5 is 2.2. It drops to 1.2 above, stays here, then drops to 0.2.
    // Shifted by -0.9 it is -0.2, which rises to 0.8 here.
    h = select(_mm_cmplt_ps(h, zero), _mm_add_ps(h, one), h);
    h = select(_mm_cmpge_ps(h, one), _mm_sub_ps(h, one), h);

    const __m128 Sp = _mm_mul_ps(_mm_set1_ps(op.saturation), S);
    const __m128 V = _mm_mul_ps(_mm_set1_ps(op.value), M);
    const __m128 h6 = _mm_mul_ps(h, _mm_set1_ps(6.0f));
    const __m128 fl = floorLanes(h6);
    const __m128i k = _mm_cvttps_epi32(fl);
    const __m128 f = _mm_sub_ps(h6, fl);
    const __m128 odd = _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(k, _mm_set1_epi32(1)), _mm_set1_epi32(1)));
    // Even sectors use 1 - f and odd ones f, so X rises through even sectors and falls through odd
    // ones. Worked: h 0.25 gives h6 1.5, k 1, f and g 0.5. With Sp 1 and V 1, P is 0 and X 0.5, so
    // sector 1 gives (0.5, 1, 0).
    const __m128 g = select(odd, f, _mm_sub_ps(one, f));
    const __m128 P = _mm_mul_ps(_mm_sub_ps(one, Sp), V);
    const __m128 X = _mm_mul_ps(_mm_sub_ps(one, _mm_mul_ps(g, Sp)), V);

    const __m128 k0 = sectorIs(k, 0), k1 = sectorIs(k, 1), k2 = sectorIs(k, 2);
    const __m128 k3 = sectorIs(k, 3), k4 = sectorIs(k, 4), k5 = sectorIs(k, 5);
    // Any other sector gives (P, P, V).
    p.r = select(_mm_or_ps(k0, k5), V, select(_mm_or_ps(k1, k4), X, P));
    p.g = select(_mm_or_ps(k0, k3), X, select(_mm_or_ps(k1, k2), V, P));
    p.b = select(_mm_or_ps(k0, k1), P, select(_mm_or_ps(k2, k5), X, V));
}

// Pixels (p0..p3 as RGBA lanes) to planes and back.
void transpose(__m128& a, __m128& b, __m128& c, __m128& d) {
    // A 4x4 transpose that is its own inverse: afterwards a holds lane 0 of a, b, c and d in that
    // order, b their lane 1, c lane 2, d lane 3.
    const __m128 t0 = _mm_unpacklo_ps(a, b);
    const __m128 t1 = _mm_unpacklo_ps(c, d);
    const __m128 t2 = _mm_unpackhi_ps(a, b);
    const __m128 t3 = _mm_unpackhi_ps(c, d);
    a = _mm_movelh_ps(t0, t1);
    b = _mm_movehl_ps(t1, t0);
    c = _mm_movelh_ps(t2, t3);
    d = _mm_movehl_ps(t3, t2);
}

template <bool aligned>
__m128i loadBytes(const unsigned char* p) {
    if constexpr (aligned)
        return _mm_load_si128(reinterpret_cast<const __m128i*>(p));
    else
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Always the aligned store. rows reaches the four-pixel path only once out sits on a 16-byte
// boundary, and each quad advances out by 16, 32 or 64 bytes.
void storeBytes(unsigned char* p, __m128i v) { _mm_store_si128(reinterpret_cast<__m128i*>(p), v); }

// Scaled to white and clamped first, so values of any size and NaN saturate.
__m128 toWhite(__m128 v, float white) {
    // max_ps returns its second operand when a lane is NaN, so NaN becomes 0 before the min caps
    // the lane at white.
    return _mm_min_ps(_mm_max_ps(_mm_mul_ps(v, _mm_set1_ps(white)), _mm_setzero_ps()), _mm_set1_ps(white));
}

#ifdef __SSSE3__
// Interleaved RGBA bytes of four pixels to planar and back: the same shuffle.
__m128i byteTranspose(__m128i v) {
    // Result byte 4j + i takes source byte 4i + j, so the first four bytes are the reds of pixels
    // 0 to 3; applying it twice restores the order.
    return _mm_shuffle_epi8(v, _mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15));
}
#endif

// Alpha is widened, scaled and later written back rounded like the colours, where the single-pixel
// path copies the source alpha bit for bit.
template <bool aligned>
Planes load8(const unsigned char* in) {
    const __m128i v = loadBytes<aligned>(in);
    const __m128 scale = _mm_set1_ps(0.0039215689f);
    Planes p;
#ifdef __SSSE3__
    const __m128i planar = byteTranspose(v);
#ifdef __SSE4_1__
    const __m128i r = _mm_cvtepu8_epi32(planar);
    const __m128i g = _mm_cvtepu8_epi32(_mm_srli_si128(planar, 4));
    const __m128i b = _mm_cvtepu8_epi32(_mm_srli_si128(planar, 8));
    const __m128i a = _mm_cvtepu8_epi32(_mm_srli_si128(planar, 12));
#else
    const __m128i zero = _mm_setzero_si128();
    const __m128i rg = _mm_unpacklo_epi8(planar, zero), ba = _mm_unpackhi_epi8(planar, zero);
    const __m128i r = _mm_unpacklo_epi16(rg, zero), g = _mm_unpackhi_epi16(rg, zero);
    const __m128i b = _mm_unpacklo_epi16(ba, zero), a = _mm_unpackhi_epi16(ba, zero);
#endif
    p.r = _mm_cvtepi32_ps(r);
    p.g = _mm_cvtepi32_ps(g);
    p.b = _mm_cvtepi32_ps(b);
    p.a = _mm_cvtepi32_ps(a);
#else
    const __m128i zero = _mm_setzero_si128();
    // SSE2 widens the interleaved bytes, so each vector first holds one pixel's RGBA, and the
    // transpose below turns them into planes.
    const __m128i lo = _mm_unpacklo_epi8(v, zero), hi = _mm_unpackhi_epi8(v, zero);
    p.r = _mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero));
    p.g = _mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero));
    p.b = _mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero));
    p.a = _mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero));
    transpose(p.r, p.g, p.b, p.a);
#endif
    p.r = _mm_mul_ps(p.r, scale);
    p.g = _mm_mul_ps(p.g, scale);
    p.b = _mm_mul_ps(p.b, scale);
    p.a = _mm_mul_ps(p.a, scale);
    return p;
}

void store8(unsigned char* out, Planes p) {
#ifdef __SSSE3__
    // Clamped values fit signed 16 bits for packs_epi32 and bytes for packus_epi16. The result is
    // reds, greens, blues and alphas in groups of four, which byteTranspose interleaves.
    const __m128i r = _mm_cvtps_epi32(toWhite(p.r, 255.0f)), g = _mm_cvtps_epi32(toWhite(p.g, 255.0f));
    const __m128i b = _mm_cvtps_epi32(toWhite(p.b, 255.0f)), a = _mm_cvtps_epi32(toWhite(p.a, 255.0f));
    const __m128i planar = _mm_packus_epi16(_mm_packs_epi32(r, g), _mm_packs_epi32(b, a));
    storeBytes(out, byteTranspose(planar));
#else
    // Planes go back to pixels first here, so the packed bytes come out in pixel order.
    transpose(p.r, p.g, p.b, p.a);
    const __m128i p0 = _mm_cvtps_epi32(toWhite(p.r, 255.0f)), p1 = _mm_cvtps_epi32(toWhite(p.g, 255.0f));
    const __m128i p2 = _mm_cvtps_epi32(toWhite(p.b, 255.0f)), p3 = _mm_cvtps_epi32(toWhite(p.a, 255.0f));
    storeBytes(out, _mm_packus_epi16(_mm_packs_epi32(p0, p1), _mm_packs_epi32(p2, p3)));
#endif
}

template <bool aligned>
Planes load16(const unsigned char* in) {
    // Each 16 bytes hold two pixels. The four widened vectors begin as pixels 0 to 3, and the
    // transpose below makes them planes.
    const __m128i q0 = loadBytes<aligned>(in), q1 = loadBytes<aligned>(in + 16);
#ifdef __SSE4_1__
    Planes p{_mm_cvtepi32_ps(_mm_cvtepu16_epi32(q0)), _mm_cvtepi32_ps(_mm_cvtepu16_epi32(_mm_srli_si128(q0, 8))),
             _mm_cvtepi32_ps(_mm_cvtepu16_epi32(q1)), _mm_cvtepi32_ps(_mm_cvtepu16_epi32(_mm_srli_si128(q1, 8)))};
#else
    const __m128i zero = _mm_setzero_si128();
    Planes p{_mm_cvtepi32_ps(_mm_unpacklo_epi16(q0, zero)), _mm_cvtepi32_ps(_mm_unpackhi_epi16(q0, zero)),
             _mm_cvtepi32_ps(_mm_unpacklo_epi16(q1, zero)), _mm_cvtepi32_ps(_mm_unpackhi_epi16(q1, zero))};
#endif
    transpose(p.r, p.g, p.b, p.a);
    const __m128 scale = _mm_set1_ps(1.52590219e-05f);
    p.r = _mm_mul_ps(p.r, scale);
    p.g = _mm_mul_ps(p.g, scale);
    p.b = _mm_mul_ps(p.b, scale);
    p.a = _mm_mul_ps(p.a, scale);
    return p;
}

// SSE4.1 packs unsigned; the older builds pack signed around a bias of
// 32768, which drops fraction bits of values below 32768 before rounding.
__m128i pack16(__m128 x, __m128 y) {
    const __m128 wx = toWhite(x, 65535.0f), wy = toWhite(y, 65535.0f);
#ifdef __SSE4_1__
    return _mm_packus_epi32(_mm_cvtps_epi32(wx), _mm_cvtps_epi32(wy));
#else
    // Worked: 65535 becomes 32767 and 0 becomes -32768, both in signed range. Adding 0x8000 in
    // each 16-bit lane wraps them back to 65535 and 0.
    const __m128 bias = _mm_set1_ps(-32768.0f);
    const __m128i packed =
        _mm_packs_epi32(_mm_cvtps_epi32(_mm_add_ps(wx, bias)), _mm_cvtps_epi32(_mm_add_ps(wy, bias)));
    return _mm_add_epi16(packed, _mm_set1_epi16(int16_t(0x8000)));
#endif
}

void store16(unsigned char* out, Planes p) {
    // After the transpose r holds pixel 0 and g pixel 1, so each pack writes two whole pixels.
    transpose(p.r, p.g, p.b, p.a);
    storeBytes(out, pack16(p.r, p.g));
    storeBytes(out + 16, pack16(p.b, p.a));
}

template <bool aligned>
Planes loadFloat(const unsigned char* in) {
    const float* f = reinterpret_cast<const float*>(in);
    Planes p;
    if constexpr (aligned) {
        p = Planes{_mm_load_ps(f), _mm_load_ps(f + 4), _mm_load_ps(f + 8), _mm_load_ps(f + 12)};
    } else {
        p = Planes{_mm_loadu_ps(f), _mm_loadu_ps(f + 4), _mm_loadu_ps(f + 8), _mm_loadu_ps(f + 12)};
    }
    transpose(p.r, p.g, p.b, p.a);
    return p;
}

void storeFloat(unsigned char* out, Planes p) {
    transpose(p.r, p.g, p.b, p.a);
    float* f = reinterpret_cast<float*>(out);
    // Float results are stored without clamping, as the single-pixel path stores float channels.
    _mm_store_ps(f, p.r);
    _mm_store_ps(f + 4, p.g);
    _mm_store_ps(f + 8, p.b);
    _mm_store_ps(f + 12, p.a);
}

template <class T, bool aligned>
void quadAt(const HsvccOp& op, unsigned char* out, const unsigned char* in) {
    Planes p;
    if constexpr (std::is_same_v<T, float>)
        p = loadFloat<aligned>(in);
    else if constexpr (sizeof(T) == 2)
        p = load16<aligned>(in);
    else
        p = load8<aligned>(in);
    quad(op, p);
    if constexpr (std::is_same_v<T, float>)
        storeFloat(out, p);
    else if constexpr (sizeof(T) == 2)
        store16(out, p);
    else
        store8(out, p);
}

// --- the row frame ---

int32_t larger(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t smaller(int32_t a, int32_t b) { return a < b ? a : b; }

bool isAligned(const unsigned char* p) { return (reinterpret_cast<uintptr_t>(p) & 15u) == 0; }

template <class T>
void rows(const ImageView& output, const ImageView& input, const Rect& band, const HsvccOp& op,
          Progress& progress) {
    constexpr int64_t P = 4 * int64_t(sizeof(T));
    if (!(band.y1 < band.y2)) return;
    const int64_t total = int64_t(band.y2) - band.y1;
    // Where the input covers the band; all of it for a caller that keeps the rules.
    Rect interior{larger(band.x1, input.bounds.x1), larger(band.y1, input.bounds.y1),
                  smaller(band.x2, input.bounds.x2), smaller(band.y2, input.bounds.y2)};
    // With no overlap the interior becomes an empty rectangle at the band's corner, so every row
    // goes through the single-pixel tail.
    if (!(interior.x1 < interior.x2 && interior.y1 < interior.y2))
        interior = Rect{band.x1, band.y1, band.x1, band.y1};
    unsigned char* outRow = static_cast<unsigned char*>(output.data) +
                            (int64_t(band.y1) - output.bounds.y1) * output.rowBytes +
                            (int64_t(band.x1) - output.bounds.x1) * P;
    const unsigned char* inRow = static_cast<const unsigned char*>(input.data) +
                                 (int64_t(band.y1) - input.bounds.y1) * input.rowBytes +
                                 (int64_t(band.x1) - input.bounds.x1) * P;
    for (int64_t y = band.y1; y < band.y2; ++y) {
        unsigned char* out = outRow;
        const unsigned char* in = inRow;
        int64_t x = band.x1;
        if (y >= interior.y1 && y < interior.y2) {
            // Columns left of the input's bounds go one pixel at a time.
            for (; x < interior.x1; ++x, out += P, in += P) hsvPixel<T, HsvBuild>(op, out, in);
            // Single pixels until four-pixel stores can be aligned.
            for (; !isAligned(out) && x < band.x2; ++x, out += P, in += P) hsvPixel<T, HsvBuild>(op, out, in);
            // The test keeps all four pixels inside the interior. If out can never reach a 16-byte
            // boundary in steps of P, the alignment loop runs to the row's end and the row is all
            // single pixels.
            if (x + 3 < interior.x2) {
                // in and out advance together by multiples of 16 bytes, so one test of in chooses
                // the load for the whole run.
                if (isAligned(in))
                    for (; x + 3 < interior.x2; x += 4, out += 4 * P, in += 4 * P) quadAt<T, true>(op, out, in);
                else
                    for (; x + 3 < interior.x2; x += 4, out += 4 * P, in += 4 * P) quadAt<T, false>(op, out, in);
            }
        }
        // The tail takes up to three leftover pixels, the columns right of the interior, and whole
        // rows outside it.
        for (; x < band.x2; ++x, out += P, in += P) hsvPixel<T, HsvBuild>(op, out, in);
        const int64_t done = y - band.y1;
        // done counts the rows finished before this one, so a 100-row band reports 0, 32, 64 and
        // 96 of 100.
        if (done % 32 == 0) reportHsvRows(progress, done, total);
        // Each view steps by its own rowBytes, and out and in restart from these row starts, which
        // undoes any per-row alignment walk.
        outRow += output.rowBytes;
        inRow += input.rowBytes;
    }
}

}  // namespace

template <class T>
bool STROBIX_HSV_ENTRY(const ImageView& output, const ImageView& input, const Rect& band, Progress& progress,
                       float hueShift, float saturation, float value) {
    // rows always covers the whole band, so the entry returns true and hsvccBand tries no other
    // build.
    const HsvccOp op{hueShift, saturation, value};
    rows<T>(output, input, band, op, progress);
    return true;
}

template bool STROBIX_HSV_ENTRY<uint8_t>(const ImageView&, const ImageView&, const Rect&, Progress&, float, float,
                                         float);
template bool STROBIX_HSV_ENTRY<uint16_t>(const ImageView&, const ImageView&, const Rect&, Progress&, float, float,
                                          float);
template bool STROBIX_HSV_ENTRY<float>(const ImageView&, const ImageView&, const Rect&, Progress&, float, float,
                                       float);

}  // namespace ZQ::Image::STROBIX_SIMD_NS

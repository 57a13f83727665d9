/*
 * Routes the four-channel filter to the SSE2 entry for the sample format, chosen at compile time.
 * It offers the same single-line and run-time-depth entry points as the per-channel filter.
 */
#include "image/blur/DericheLineRgba.h"

#include "image/blur/DericheLine.h"

namespace ZQ::Image {

template <DericheSamples S>
void dericheLinesRgba(const void* input, void* output, double* work, const DericheLines& shape,
                      const DericheTerms& terms) {
    // if constexpr keeps only the matching call, so each instantiation refers to a single entry.
    if constexpr (S == DericheSamples::Float)
        sse2::dericheLinesRgbaFloat(input, output, work, shape, terms);
    else if constexpr (S == DericheSamples::Bits16)
        sse2::dericheLinesRgba16(input, output, work, shape, terms);
    else if constexpr (S == DericheSamples::Bits16White32768)
        sse2::dericheLinesRgba16White32768(input, output, work, shape, terms);
    else
        sse2::dericheLinesRgba8(input, output, work, shape, terms);
}

template <DericheSamples S>
void dericheLineRgba(const void* input, void* output, double* work, int32_t count, int32_t n, int32_t inStride,
                     int32_t outStride, int32_t offset, const DericheCoefficients& coefficients) {
    // Strides in channels become bytes: a packed 8-bit RGBA line has stride 4, which is 4 bytes,
    // and a packed float one 4, which is 16 bytes.
    const int64_t bytes = dericheSampleBytes(S);
    DericheLines shape;
    shape.count = count;
    shape.n = n;
    shape.offset = offset;
    shape.inStride = inStride * bytes;
    shape.outStride = outStride * bytes;
    // The coefficients are copied into a terms record for this one call; its taps point into the
    // coefficients' vector.
    dericheLinesRgba<S>(input, output, work, shape, coefficients.terms());
}

void dericheLinesRgbaByDepth(const void* input, void* output, double* work, int32_t bits, int32_t white,
                             const DericheLines& shape, const DericheTerms& terms) {
    // Picks the format at run time from the depth and the white level.
    withDericheSamples(bits, white,
                       [&](auto s) { dericheLinesRgba<decltype(s)::value>(input, output, work, shape, terms); });
}

void dericheLineRgbaByDepth(const void* input, void* output, double* work, int32_t bits, int32_t white,
                            int32_t count, int32_t n, int32_t inStride, int32_t outStride, int32_t offset,
                            const DericheCoefficients& coefficients) {
    withDericheSamples(bits, white, [&](auto s) {
        dericheLineRgba<decltype(s)::value>(input, output, work, count, n, inStride, outStride, offset, coefficients);
    });
}

// Instantiates both templates for the four formats, as the header declares them without bodies.
#define ZQ_DERICHE_RGBA_VARIANT(S)                                                                              \
    template void dericheLinesRgba<S>(const void*, void*, double*, const DericheLines&, const DericheTerms&);   \
    template void dericheLineRgba<S>(const void*, void*, double*, int32_t, int32_t, int32_t, int32_t, int32_t,  \
                                     const DericheCoefficients&);
ZQ_DERICHE_RGBA_VARIANT(DericheSamples::Float)
ZQ_DERICHE_RGBA_VARIANT(DericheSamples::Bits16)
ZQ_DERICHE_RGBA_VARIANT(DericheSamples::Bits16White32768)
ZQ_DERICHE_RGBA_VARIANT(DericheSamples::Bits8)
#undef ZQ_DERICHE_RGBA_VARIANT

}  // namespace ZQ::Image

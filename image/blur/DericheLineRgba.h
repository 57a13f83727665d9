// The recursive Gaussian on RGBA pixels, the four channels of a pixel
// together: feed-forward in four float lanes, feedback in two pairs of
// double lanes. Integer results round half to even.
#pragma once

#include <cstdint>

#include "image/blur/DericheCoefficients.h"
#include "image/blur/DericheRecords.h"

namespace ZQ::Image {

// The SSE2 build's entries; lines side by side as dericheLines takes them,
// work holding four doubles per pixel of every line.
#define ZQ_DERICHE_RGBA_ENTRIES(build)                                                                          \
    namespace build {                                                                                          \
    void dericheLinesRgbaFloat(const void* input, void* output, double* work, const DericheLines& shape,       \
                               const DericheTerms& terms);                                                     \
    void dericheLinesRgba16(const void* input, void* output, double* work, const DericheLines& shape,          \
                            const DericheTerms& terms);                                                        \
    void dericheLinesRgba16White32768(const void* input, void* output, double* work, const DericheLines& shape, \
                                      const DericheTerms& terms);                                              \
    void dericheLinesRgba8(const void* input, void* output, double* work, const DericheLines& shape,           \
                           const DericheTerms& terms);                                                         \
    }
ZQ_DERICHE_RGBA_ENTRIES(sse2)
#undef ZQ_DERICHE_RGBA_ENTRIES

// Needs SSE2; the callers ask cpuFeatures first.
template <DericheSamples S>
void dericheLinesRgba(const void* input, void* output, double* work, const DericheLines& shape,
                      const DericheTerms& terms);

// One line of pixels; strides in channels between successive pixels.
template <DericheSamples S>
void dericheLineRgba(const void* input, void* output, double* work, int32_t count, int32_t n, int32_t inStride,
                     int32_t outStride, int32_t offset, const DericheCoefficients& coefficients);

void dericheLinesRgbaByDepth(const void* input, void* output, double* work, int32_t bits, int32_t white,
                             const DericheLines& shape, const DericheTerms& terms);
void dericheLineRgbaByDepth(const void* input, void* output, double* work, int32_t bits, int32_t white,
                            int32_t count, int32_t n, int32_t inStride, int32_t outStride, int32_t offset,
                            const DericheCoefficients& coefficients);

}  // namespace ZQ::Image

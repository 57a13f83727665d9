// The recursive Gaussian applied to lines one channel at a time, in double
// precision: a causal pass forward, an anticausal pass backward, each line
// continued beyond its ends by its edge mean.
#pragma once

#include <cstdint>
#include <type_traits>

#include "image/blur/DericheCoefficients.h"
#include "image/blur/DericheRecords.h"

namespace ZQ::Image {

// Several lines side by side, strides in bytes. Pixels are read and written
// without an alignment assumption; every input sample is read before the
// first output is written. work must be 8-byte aligned.
template <DericheSamples S>
void dericheLines(const void* input, void* output, double* work, const DericheLines& shape,
                  const DericheTerms& terms);

// One line; strides in channels between successive samples.
template <DericheSamples S>
void dericheLine(const void* input, void* output, double* work, int32_t count, int32_t n, int32_t inStride,
                 int32_t outStride, int32_t offset, const DericheCoefficients& coefficients);

// 16 bits with white 32768, 16 bits, 32 bits float, anything else 8 bits.
DericheSamples dericheSamplesOf(int32_t bits, int32_t white);
int64_t dericheSampleBytes(DericheSamples samples);

// Calls f with the sample format of (bits, white) as a compile-time constant.
template <class F>
void withDericheSamples(int32_t bits, int32_t white, F&& f) {
    using S = DericheSamples;
    switch (dericheSamplesOf(bits, white)) {
    case S::Float: f(std::integral_constant<S, S::Float>{}); break;
    case S::Bits16: f(std::integral_constant<S, S::Bits16>{}); break;
    case S::Bits16White32768: f(std::integral_constant<S, S::Bits16White32768>{}); break;
    case S::Bits8: f(std::integral_constant<S, S::Bits8>{}); break;
    }
}

void dericheLinesByDepth(const void* input, void* output, double* work, int32_t bits, int32_t white,
                         const DericheLines& shape, const DericheTerms& terms);
void dericheLineByDepth(const void* input, void* output, double* work, int32_t bits, int32_t white, int32_t count,
                        int32_t n, int32_t inStride, int32_t outStride, int32_t offset,
                        const DericheCoefficients& coefficients);

}  // namespace ZQ::Image

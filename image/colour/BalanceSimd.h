// The levels entries of the SSE2 and SSE4.1 builds, declared once per build
// namespace. Declarations only: BalanceKernels.simd.cpp includes this header,
// so nothing inline here may be compiled with a build's flag.
#pragma once

#include <cstdint>

#include "image/ImageView.h"
#include "image/Rect.h"

namespace ZQ::Image {

class Progress;

// The kernels' one call out of the build: progress.setProgress(done, total).
void setBalanceProgress(Progress& progress, int64_t done, int64_t total);

// Each entry writes band of output from input with scale, offset (in units of
// white, not yet times 255 or 65535) and, in the gamma variants, power; each
// returns true. T is uint8_t, uint16_t or float. The *Floats functions run
// the build's four-lane power, logarithm and exponential over count values.
#define ZQ_BALANCE_SIMD_BUILD(ns)                                                                                  \
    namespace ns {                                                                                                 \
    template <class T>                                                                                             \
    bool balanceLinear(const ImageView& output, const ImageView& input, const Rect& band, Progress& progress,      \
                       float scale, float offset);                                                                 \
    template <class T>                                                                                             \
    bool balanceClampLinear(const ImageView& output, const ImageView& input, const Rect& band, Progress& progress, \
                            float scale, float offset);                                                            \
    template <class T>                                                                                             \
    bool balanceGamma(const ImageView& output, const ImageView& input, const Rect& band, Progress& progress,       \
                      float scale, float offset, float power);                                                     \
    template <class T>                                                                                             \
    bool balanceClampGamma(const ImageView& output, const ImageView& input, const Rect& band, Progress& progress,  \
                           float scale, float offset, float power);                                                \
    void powFloats(const float* x, const float* y, float* result, int64_t count);                                 \
    void logFloats(const float* x, float* result, int64_t count);                                                 \
    void expFloats(const float* t, float* result, int64_t count);                                                 \
    }

ZQ_BALANCE_SIMD_BUILD(sse2)
ZQ_BALANCE_SIMD_BUILD(sse41)

#undef ZQ_BALANCE_SIMD_BUILD

}  // namespace ZQ::Image

// The entries of the SSE2, SSSE3 and SSE4.1 builds of the HSV kernel, one
// namespace per build (HsvKernels.simd.cpp). Each writes the band of output
// from input and returns true. This header holds declarations only, so the
// builds can include it.
#pragma once

#include <cstdint>

#include "image/ImageView.h"
#include "image/Rect.h"

namespace ZQ::Image {

class Progress;

// The builds report progress through this, so they need not see Progress.
void reportHsvRows(Progress& progress, int64_t done, int64_t total);

}  // namespace ZQ::Image

#define STROBIX_HSV_SIMD_ENTRY(ns, entry)                                                               \
    namespace ZQ::Image::ns {                                                                           \
    template <class T>                                                                                  \
    bool entry(const ImageView& output, const ImageView& input, const Rect& band, Progress& progress,   \
               float hueShift, float saturation, float value);                                          \
    extern template bool entry<uint8_t>(const ImageView&, const ImageView&, const Rect&, Progress&, float, \
                                        float, float);                                                  \
    extern template bool entry<uint16_t>(const ImageView&, const ImageView&, const Rect&, Progress&, float, \
                                         float, float);                                                 \
    extern template bool entry<float>(const ImageView&, const ImageView&, const Rect&, Progress&, float,  \
                                      float, float);                                                    \
    }

STROBIX_HSV_SIMD_ENTRY(sse2, hsvccSse2)
STROBIX_HSV_SIMD_ENTRY(ssse3, hsvccSsse3)
STROBIX_HSV_SIMD_ENTRY(sse41, hsvccSse41)

#undef STROBIX_HSV_SIMD_ENTRY

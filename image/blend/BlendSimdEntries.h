// The SIMD builds' band entries, one instance per channel type (uint8_t,
// uint16_t, float). An entry blends the whole band in the given mode and
// answers true; the band entry calls only the builds the processor has.
#pragma once

#include <cstdint>

#include "image/ImageView.h"
#include "image/Progress.h"
#include "image/Rect.h"

namespace ZQ::Image {

template <class T>
bool blendSse41(const ImageView& output, const ImageView& bottom, const ImageView& top, const Rect& band,
                Progress& progress, int32_t mode, float opacity);
template <class T>
bool blendSsse3(const ImageView& output, const ImageView& bottom, const ImageView& top, const Rect& band,
                Progress& progress, int32_t mode, float opacity);
template <class T>
bool blendSse2(const ImageView& output, const ImageView& bottom, const ImageView& top, const Rect& band,
               Progress& progress, int32_t mode, float opacity);

}  // namespace ZQ::Image

// The portable HSV colour-correction kernel: the shared pixel formula
// (HsvPixel.h) over every pixel of a band, one template over the channel
// type (uint8, uint16, float).
#pragma once

#include <cmath>
#include <cstdint>

#include "image/ImageView.h"
#include "image/PointRows.h"
#include "image/Progress.h"
#include "image/Rect.h"
#include "image/colour/HsvPixel.h"
#include "image/colour/HsvccOp.h"

namespace ZQ::Image {
namespace hsv_detail {

// As the processor converts: NaN and values outside int32 give INT32_MIN,
// so a wild hue lands in no sector instead of being undefined.
inline int32_t truncToInt32(float x) {
    if (!(x >= -2147483648.0f && x < 2147483648.0f)) return INT32_MIN;
    return int32_t(x);
}

// What the portable kernel brings to the shared pixel formula.
struct PortableHsv {
    static float floor(float x) { return std::floor(x); }
    static int32_t truncToInt32(float x) { return hsv_detail::truncToInt32(x); }
};

}  // namespace hsv_detail

// One pixel, as every build writes the pixels it takes alone.
template <class T>
void hsvccPixel(const HsvccOp& op, unsigned char* out, const unsigned char* in) {
    hsvPixel<T, hsv_detail::PortableHsv>(op, out, in);
}

// Every pixel of band through hsvccPixel; progress after rows 0, 32, 64, ...
template <class T>
void hsvccRows(const ImageView& output, const SourceAccessor& input, const Rect& band, const HsvccOp& op,
               Progress& progress) {
    point_rows::walkRows<T>(output, input, band, progress,
                            [&op](unsigned char* out, const unsigned char* in) { hsvccPixel<T>(op, out, in); });
}

using HsvRowKernel = void(const ImageView&, const SourceAccessor&, const Rect&, const HsvccOp&, Progress&);

}  // namespace ZQ::Image

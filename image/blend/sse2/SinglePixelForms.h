// How the SSE2 build blends the pixels it takes one at a time: the forms
// every build shares, except the clip bounds of float Color and Luminosity, with this build's own operators of AddAlpha and
// PremultipliedOver.
#pragma once

#include "image/blend/BlendMode.h"
#include "image/blend/lanes/SinglePixelTable.h"
#include "image/blend/sse2/Lanes.h"
#include "image/blend/sse2/Pixels.h"

namespace ZQ::Image::sse2 {

struct Build;

template <class T>
void addAlphaPixelSse2(const BlendOp& op, unsigned char* out, const unsigned char* bottom,
                        const unsigned char* top) {
    lanes::addAlphaRawPixel<Tag, T>(op, out, bottom, top);
}
template <class T>
void premultipliedOverPixelSse2(const BlendOp& op, unsigned char* out, const unsigned char* bottom,
                                 const unsigned char* top) {
    lanes::premultipliedOverRawPixel<Tag, T>(op, out, bottom, top);
}

struct OwnOperators {
    template <class T>
    using AddAlpha = lanes::PixelOperator<addAlphaPixelSse2<T>>;
    template <class T>
    using PremultipliedOver = lanes::PixelOperator<premultipliedOverPixelSse2<T>>;
};

template <class T, BlendMode M>
struct SinglePixel : lanes::SharedSingle<Build, Tag, T, M, OwnOperators> {};

// Float Color and Luminosity take the clip's bounds in the four-pixel
// order, min(min(r, g), b) and max(max(r, g), b): apart only for NaN.
template <BlendMode M>
using PlainBoundsColour = lanes::ScalarOne<Tag, lanes::ColourFormula<lanes::ScalarLanes<Tag>, M, lanes::PixelLumaPlainBounds>>;
template <>
struct SinglePixel<float, BlendMode::Color> : PlainBoundsColour<BlendMode::Color> {};
template <>
struct SinglePixel<float, BlendMode::Luminosity> : PlainBoundsColour<BlendMode::Luminosity> {};

// What the shared frame needs of this build.
struct Build {
    using Lanes = sse2::Lanes;
    template <class T>
    using Pixels = sse2::Pixels<T>;
    template <class T, BlendMode M>
    using Single = SinglePixel<T, M>;
};

}  // namespace ZQ::Image::sse2

// How the SSE2 build blends the pixels it takes one at a time: the forms
// every build shares, with this build's own operators of AddAlpha and
// PremultipliedOver, except the clip bounds of float Color and Luminosity.
#pragma once

#include "image/blend/BlendMode.h"
#include "image/blend/lanes/SinglePixelTable.h"
#include "image/blend/sse2/Lanes.h"
#include "image/blend/sse2/Pixels.h"

namespace ZQ::Image::sse2 {

STROBIX_BLEND_SINGLE_PIXELS(Sse2)

// Float Color and Luminosity take the clip's bounds in the four-pixel
// order, min(min(r, g), b) and max(max(r, g), b): apart only for NaN.
template <BlendMode M>
using PlainBoundsColour =
    lanes::ScalarOne<Tag, lanes::ColourFormula<lanes::ScalarLanes<Tag>, M, lanes::PixelLumaPlainBounds>>;
template <>
struct SinglePixel<float, BlendMode::Color> : PlainBoundsColour<BlendMode::Color> {};
template <>
struct SinglePixel<float, BlendMode::Luminosity> : PlainBoundsColour<BlendMode::Luminosity> {};

STROBIX_BLEND_BUILD_RECORD(sse2)

}  // namespace ZQ::Image::sse2

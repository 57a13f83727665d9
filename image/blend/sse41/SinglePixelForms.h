// How the SSE4.1 build blends the pixels it takes one at a time, by depth
// and mode: the mode's lane formula unless a line below says otherwise.
#pragma once

#include "image/blend/BlendMode.h"
#include "image/blend/lanes/SinglePixels.h"
#include "image/blend/sse41/FloatPixels.h"
#include "image/blend/sse41/Lanes.h"

namespace ZQ::Image::sse41 {

struct Build;

template <class T, BlendMode M>
struct SinglePixel : lanes::LaneOne<Build, T, M> {};

#define STROBIX_SSE41_SINGLE(T, mode, ...) \
    template <>                            \
    struct SinglePixel<T, BlendMode::mode> : __VA_ARGS__ {};

// Float: scalar code of the same steps, or the shared per-pixel functions.
STROBIX_SSE41_SINGLE(float, Darken, lanes::ScalarMode<Tag, BlendMode::Darken>)
STROBIX_SSE41_SINGLE(float, Lighten, lanes::ScalarMode<Tag, BlendMode::Lighten>)
STROBIX_SSE41_SINGLE(float, SoftLight, lanes::SoftLightOne<Tag>)
STROBIX_SSE41_SINGLE(float, DarkerColor, lanes::ScalarColour<Tag, BlendMode::DarkerColor>)
STROBIX_SSE41_SINGLE(float, LighterColor, lanes::ScalarColour<Tag, BlendMode::LighterColor>)
STROBIX_SSE41_SINGLE(float, Hue, lanes::HueSaturationOne<Tag, BlendMode::Hue>)
STROBIX_SSE41_SINGLE(float, Saturation, lanes::HueSaturationOne<Tag, BlendMode::Saturation>)
STROBIX_SSE41_SINGLE(float, Color, lanes::ScalarColour<Tag, BlendMode::Color>)
STROBIX_SSE41_SINGLE(float, Luminosity, lanes::ScalarColour<Tag, BlendMode::Luminosity>)
STROBIX_SSE41_SINGLE(float, AlphaMask, lanes::ScalarMask<Tag, BlendMode::AlphaMask>)
STROBIX_SSE41_SINGLE(float, LumaMask, lanes::ScalarMask<Tag, BlendMode::LumaMask>)
STROBIX_SSE41_SINGLE(float, InverseAlphaMask, lanes::ScalarMask<Tag, BlendMode::InverseAlphaMask>)
STROBIX_SSE41_SINGLE(float, InverseLumaMask, lanes::ScalarMask<Tag, BlendMode::InverseLumaMask>)
STROBIX_SSE41_SINGLE(float, AddAlpha, lanes::AddAlphaOne<Tag>)
STROBIX_SSE41_SINGLE(float, PremultipliedOver, lanes::PremultipliedOverOne<Tag>)

#undef STROBIX_SSE41_SINGLE

// What the shared frame needs of this build.
struct Build {
    using Lanes = sse41::Lanes;
    template <class T>
    using Pixels = sse41::Pixels<T>;
    template <class T, BlendMode M>
    using Single = SinglePixel<T, M>;
};

}  // namespace ZQ::Image::sse41

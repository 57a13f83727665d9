// How the SSE4.1 build blends the pixels it takes one at a time, by depth
// and mode: the mode's lane formula unless a line below says otherwise.
#pragma once

#include "image/blend/BlendMode.h"
#include "image/blend/lanes/IntegerSinglePixels.h"
#include "image/blend/lanes/SinglePixels.h"
#include "image/blend/sse41/BytePixels.h"
#include "image/blend/sse41/FloatPixels.h"
#include "image/blend/sse41/WordPixels.h"
#include "image/blend/sse41/Lanes.h"

namespace ZQ::Image::sse41 {

struct Build;

template <class T, BlendMode M>
struct SinglePixel : lanes::LaneOne<Build, T, M> {};

// This build's own pixel operators of AddAlpha and PremultipliedOver.
template <class T>
void addAlphaPixelSse41(const BlendOp& op, unsigned char* out, const unsigned char* bottom,
                        const unsigned char* top) {
    lanes::addAlphaRawPixel<Tag, T>(op, out, bottom, top);
}
template <class T>
void premultipliedOverPixelSse41(const BlendOp& op, unsigned char* out, const unsigned char* bottom,
                                 const unsigned char* top) {
    lanes::premultipliedOverRawPixel<Tag, T>(op, out, bottom, top);
}

template <void (*Operator)(const BlendOp&, unsigned char*, const unsigned char*, const unsigned char*)>
struct PixelOperator {
    static void pixel(const BlendOp& op, unsigned char* out, const unsigned char* b, const unsigned char* t) {
        Operator(op, out, b, t);
    }
};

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

// 8-bit and 16-bit: the mask modes in scalar code on raw values, the others
// the shared per-pixel functions or this build's own operators.
#define STROBIX_SSE41_INTEGER_SINGLES(T) \
    STROBIX_SSE41_SINGLE(T, Darken, lanes::SharedPixelOne<Tag, T, BlendMode::Darken>) \
    STROBIX_SSE41_SINGLE(T, Lighten, lanes::SharedPixelOne<Tag, T, BlendMode::Lighten>) \
    STROBIX_SSE41_SINGLE(T, SoftLight, lanes::SharedPixelOne<Tag, T, BlendMode::SoftLight>) \
    STROBIX_SSE41_SINGLE(T, DarkerColor, lanes::MixedOne<Tag, T, lanes::LumaChoice<Tag, T, BlendMode::DarkerColor>>) \
    STROBIX_SSE41_SINGLE(T, LighterColor, lanes::MixedOne<Tag, T, lanes::LumaChoice<Tag, T, BlendMode::LighterColor>>) \
    STROBIX_SSE41_SINGLE(T, Hue, lanes::MixedOne<Tag, T, lanes::HueSaturationBlend<Tag, T, BlendMode::Hue>>) \
    STROBIX_SSE41_SINGLE(T, Saturation,                                                                   \
                         lanes::MixedOne<Tag, T, lanes::HueSaturationBlend<Tag, T, BlendMode::Saturation>>) \
    STROBIX_SSE41_SINGLE(T, Color, lanes::MixedOne<Tag, T, lanes::ColorLuminosityBlend<Tag, T, BlendMode::Color>>) \
    STROBIX_SSE41_SINGLE(T, Luminosity,                                                                   \
                         lanes::MixedOne<Tag, T, lanes::ColorLuminosityBlend<Tag, T, BlendMode::Luminosity>>) \
    STROBIX_SSE41_SINGLE(T, AlphaMask, lanes::MaskRawOne<Tag, T, BlendMode::AlphaMask>) \
    STROBIX_SSE41_SINGLE(T, LumaMask, lanes::MaskRawOne<Tag, T, BlendMode::LumaMask>) \
    STROBIX_SSE41_SINGLE(T, InverseAlphaMask, lanes::MaskRawOne<Tag, T, BlendMode::InverseAlphaMask>) \
    STROBIX_SSE41_SINGLE(T, InverseLumaMask, lanes::MaskRawOne<Tag, T, BlendMode::InverseLumaMask>) \
    STROBIX_SSE41_SINGLE(T, AddAlpha, PixelOperator<addAlphaPixelSse41<T>>) \
    STROBIX_SSE41_SINGLE(T, PremultipliedOver, PixelOperator<premultipliedOverPixelSse41<T>>)

STROBIX_SSE41_INTEGER_SINGLES(uint8_t)
STROBIX_SSE41_INTEGER_SINGLES(uint16_t)

#undef STROBIX_SSE41_INTEGER_SINGLES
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

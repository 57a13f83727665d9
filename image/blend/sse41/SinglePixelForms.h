// How the SSE4.1 build blends the pixels it takes one at a time, by depth
// and mode: the mode's lane formula unless a line below says otherwise.
#pragma once

#include "image/blend/BlendMode.h"
#include "image/blend/lanes/IntegerSinglePixels.h"
#include "image/blend/lanes/SinglePixels.h"
#include "image/blend/sse41/BytePixels.h"
#include "image/blend/sse41/FloatPixels.h"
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

// 8-bit: the mask modes in scalar code on raw values, the others the shared
// per-pixel functions or this build's own operators.
STROBIX_SSE41_SINGLE(uint8_t, Darken, lanes::SharedPixelOne<Tag, uint8_t, BlendMode::Darken>)
STROBIX_SSE41_SINGLE(uint8_t, Lighten, lanes::SharedPixelOne<Tag, uint8_t, BlendMode::Lighten>)
STROBIX_SSE41_SINGLE(uint8_t, SoftLight, lanes::SharedPixelOne<Tag, uint8_t, BlendMode::SoftLight>)
STROBIX_SSE41_SINGLE(uint8_t, DarkerColor,
                     lanes::MixedOne<Tag, uint8_t, lanes::LumaChoice<Tag, uint8_t, BlendMode::DarkerColor>>)
STROBIX_SSE41_SINGLE(uint8_t, LighterColor,
                     lanes::MixedOne<Tag, uint8_t, lanes::LumaChoice<Tag, uint8_t, BlendMode::LighterColor>>)
STROBIX_SSE41_SINGLE(uint8_t, Hue,
                     lanes::MixedOne<Tag, uint8_t, lanes::HueSaturationBlend<Tag, uint8_t, BlendMode::Hue>>)
STROBIX_SSE41_SINGLE(uint8_t, Saturation,
                     lanes::MixedOne<Tag, uint8_t, lanes::HueSaturationBlend<Tag, uint8_t, BlendMode::Saturation>>)
STROBIX_SSE41_SINGLE(uint8_t, Color,
                     lanes::MixedOne<Tag, uint8_t, lanes::ColorLuminosityBlend<Tag, uint8_t, BlendMode::Color>>)
STROBIX_SSE41_SINGLE(uint8_t, Luminosity,
                     lanes::MixedOne<Tag, uint8_t, lanes::ColorLuminosityBlend<Tag, uint8_t, BlendMode::Luminosity>>)
STROBIX_SSE41_SINGLE(uint8_t, AlphaMask, lanes::MaskRawOne<Tag, uint8_t, BlendMode::AlphaMask>)
STROBIX_SSE41_SINGLE(uint8_t, LumaMask, lanes::MaskRawOne<Tag, uint8_t, BlendMode::LumaMask>)
STROBIX_SSE41_SINGLE(uint8_t, InverseAlphaMask, lanes::MaskRawOne<Tag, uint8_t, BlendMode::InverseAlphaMask>)
STROBIX_SSE41_SINGLE(uint8_t, InverseLumaMask, lanes::MaskRawOne<Tag, uint8_t, BlendMode::InverseLumaMask>)
STROBIX_SSE41_SINGLE(uint8_t, AddAlpha, PixelOperator<addAlphaPixelSse41<uint8_t>>)
STROBIX_SSE41_SINGLE(uint8_t, PremultipliedOver, PixelOperator<premultipliedOverPixelSse41<uint8_t>>)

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

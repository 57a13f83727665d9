// The single-pixel forms every build gives its pixels by depth and mode: the
// mode's lane formula unless a line below says otherwise. A build's table
// derives from this one, naming its own pixel operators of AddAlpha and
// PremultipliedOver in Own (Own::AddAlpha<T>, Own::PremultipliedOver<T>),
// and replaces what its own forms do differently.
#pragma once

#include <cstdint>

#include "image/blend/BlendMode.h"
#include "image/blend/lanes/IntegerSinglePixels.h"
#include "image/blend/lanes/SinglePixels.h"

namespace ZQ::Image::lanes {

template <class Build, class Tag, class T, BlendMode M, class Own>
struct SharedSingle : LaneOne<Build, T, M> {};

// A build's own operator on (op, output, bottom, top) addresses.
template <void (*Operator)(const BlendOp&, unsigned char*, const unsigned char*, const unsigned char*)>
struct PixelOperator {
    static void pixel(const BlendOp& op, unsigned char* out, const unsigned char* b, const unsigned char* t) {
        Operator(op, out, b, t);
    }
};

#define STROBIX_BLEND_SINGLE(T, mode, ...)                              \
    template <class Build, class Tag, class Own>                        \
    struct SharedSingle<Build, Tag, T, BlendMode::mode, Own> : __VA_ARGS__ {};

// Float: scalar code of the same steps, or the shared per-pixel functions.
STROBIX_BLEND_SINGLE(float, Darken, ScalarMode<Tag, BlendMode::Darken>)
STROBIX_BLEND_SINGLE(float, Lighten, ScalarMode<Tag, BlendMode::Lighten>)
STROBIX_BLEND_SINGLE(float, SoftLight, SoftLightOne<Tag>)
STROBIX_BLEND_SINGLE(float, DarkerColor, ScalarColour<Tag, BlendMode::DarkerColor>)
STROBIX_BLEND_SINGLE(float, LighterColor, ScalarColour<Tag, BlendMode::LighterColor>)
STROBIX_BLEND_SINGLE(float, Hue, HueSaturationOne<Tag, BlendMode::Hue>)
STROBIX_BLEND_SINGLE(float, Saturation, HueSaturationOne<Tag, BlendMode::Saturation>)
STROBIX_BLEND_SINGLE(float, Color, ScalarColour<Tag, BlendMode::Color>)
STROBIX_BLEND_SINGLE(float, Luminosity, ScalarColour<Tag, BlendMode::Luminosity>)
STROBIX_BLEND_SINGLE(float, AlphaMask, ScalarMask<Tag, BlendMode::AlphaMask>)
STROBIX_BLEND_SINGLE(float, LumaMask, ScalarMask<Tag, BlendMode::LumaMask>)
STROBIX_BLEND_SINGLE(float, InverseAlphaMask, ScalarMask<Tag, BlendMode::InverseAlphaMask>)
STROBIX_BLEND_SINGLE(float, InverseLumaMask, ScalarMask<Tag, BlendMode::InverseLumaMask>)
STROBIX_BLEND_SINGLE(float, AddAlpha, AddAlphaOne<Tag>)
STROBIX_BLEND_SINGLE(float, PremultipliedOver, PremultipliedOverOne<Tag>)

// 8-bit and 16-bit: the mask modes in scalar code on raw values, the others
// the shared per-pixel functions or the build's own operators.
#define STROBIX_BLEND_INTEGER_SINGLES(T)                                                                       \
    STROBIX_BLEND_SINGLE(T, Darken, SharedPixelOne<Tag, T, BlendMode::Darken>)                                 \
    STROBIX_BLEND_SINGLE(T, Lighten, SharedPixelOne<Tag, T, BlendMode::Lighten>)                               \
    STROBIX_BLEND_SINGLE(T, SoftLight, SharedPixelOne<Tag, T, BlendMode::SoftLight>)                           \
    STROBIX_BLEND_SINGLE(T, DarkerColor, MixedOne<Tag, T, LumaChoice<Tag, T, BlendMode::DarkerColor>>)         \
    STROBIX_BLEND_SINGLE(T, LighterColor, MixedOne<Tag, T, LumaChoice<Tag, T, BlendMode::LighterColor>>)       \
    STROBIX_BLEND_SINGLE(T, Hue, MixedOne<Tag, T, HueSaturationBlend<Tag, T, BlendMode::Hue>>)                 \
    STROBIX_BLEND_SINGLE(T, Saturation, MixedOne<Tag, T, HueSaturationBlend<Tag, T, BlendMode::Saturation>>)   \
    STROBIX_BLEND_SINGLE(T, Color, MixedOne<Tag, T, ColorLuminosityBlend<Tag, T, BlendMode::Color>>)           \
    STROBIX_BLEND_SINGLE(T, Luminosity, MixedOne<Tag, T, ColorLuminosityBlend<Tag, T, BlendMode::Luminosity>>) \
    STROBIX_BLEND_SINGLE(T, AlphaMask, MaskRawOne<Tag, T, BlendMode::AlphaMask>)                               \
    STROBIX_BLEND_SINGLE(T, LumaMask, MaskRawOne<Tag, T, BlendMode::LumaMask>)                                 \
    STROBIX_BLEND_SINGLE(T, InverseAlphaMask, MaskRawOne<Tag, T, BlendMode::InverseAlphaMask>)                 \
    STROBIX_BLEND_SINGLE(T, InverseLumaMask, MaskRawOne<Tag, T, BlendMode::InverseLumaMask>)                   \
    STROBIX_BLEND_SINGLE(T, AddAlpha, Own::template AddAlpha<T>)                                               \
    STROBIX_BLEND_SINGLE(T, PremultipliedOver, Own::template PremultipliedOver<T>)

STROBIX_BLEND_INTEGER_SINGLES(uint8_t)
STROBIX_BLEND_INTEGER_SINGLES(uint16_t)

#undef STROBIX_BLEND_INTEGER_SINGLES
#undef STROBIX_BLEND_SINGLE

}  // namespace ZQ::Image::lanes

// Inside a build's namespace, after its Tag, Lanes and Pixels: the build's own
// operators of AddAlpha and PremultipliedOver, named after it, and its table
// of single-pixel forms, the shared one; the build may then replace lines of
// it before it closes the record the shared frame reads with
// STROBIX_BLEND_BUILD_RECORD.
#define STROBIX_BLEND_SINGLE_PIXELS(suffix)                                                                  \
    struct Build;                                                                                            \
    template <class T>                                                                                       \
    void addAlphaPixel##suffix(const BlendOp& op, unsigned char* out, const unsigned char* bottom,           \
                               const unsigned char* top) {                                                   \
        lanes::addAlphaRawPixel<Tag, T>(op, out, bottom, top);                                               \
    }                                                                                                        \
    template <class T>                                                                                       \
    void premultipliedOverPixel##suffix(const BlendOp& op, unsigned char* out, const unsigned char* bottom,  \
                                        const unsigned char* top) {                                          \
        lanes::premultipliedOverRawPixel<Tag, T>(op, out, bottom, top);                                      \
    }                                                                                                        \
    struct OwnOperators {                                                                                    \
        template <class T>                                                                                   \
        using AddAlpha = lanes::PixelOperator<addAlphaPixel##suffix<T>>;                                     \
        template <class T>                                                                                   \
        using PremultipliedOver = lanes::PixelOperator<premultipliedOverPixel##suffix<T>>;                   \
    };                                                                                                       \
    template <class T, BlendMode M>                                                                          \
    struct SinglePixel : lanes::SharedSingle<Build, Tag, T, M, OwnOperators> {};

#define STROBIX_BLEND_BUILD_RECORD(ns)      \
    struct Build {                        \
        using Lanes = ns::Lanes;          \
        template <class T>                \
        using Pixels = ns::Pixels<T>;     \
        template <class T, BlendMode M>   \
        using Single = SinglePixel<T, M>; \
    };

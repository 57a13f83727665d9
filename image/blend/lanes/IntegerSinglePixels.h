// Single-pixel forms of 8-bit and 16-bit kernels that compute on raw channel
// values as the portable build does: divisions by the channel's white, and
// results rounded by adding 0.5 and truncating. Templates on the build's tag,
// like everything a build instantiates.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "image/blend/BlendMode.h"
#include "image/blend/ComponentModes.h"
#include "image/blend/ContrastModes.h"
#include "image/blend/DarkenModes.h"
#include "image/blend/FloatPixel.h"
#include "image/blend/LightenModes.h"
#include "image/blend/MixModeResult.h"

namespace ZQ::Image::lanes {

template <class Tag, class T>
struct Raw {
    static constexpr float white = sizeof(T) == 1 ? 255.0f : 65535.0f;
    using Packed = std::conditional_t<sizeof(T) == 1, uint32_t, uint64_t>;

    static void load(T (&pixel)[4], const unsigned char* p) { std::memcpy(pixel, p, sizeof pixel); }
    static void store(unsigned char* p, const T (&pixel)[4]) { std::memcpy(p, pixel, sizeof pixel); }
    static void storePacked(unsigned char* p, Packed packed) { std::memcpy(p, &packed, sizeof packed); }

    // x in raw units stored as trunc(x + 0.5), limited to [0, white]; NaN stores 0.
    static T round(float x) {
        const float r = x + 0.5f;
        if (!(r > 0.0f)) return 0;
        if (r >= white) return T(white);
        return T(r);
    }
};

// The mask modes' alpha from raw values: the opacity applied before the
// division, the luma summed from red to blue.
template <class Tag, class T, BlendMode M>
struct MaskRawOne {
    static void pixel(const BlendOp& op, unsigned char* out, const unsigned char* b, const unsigned char* t) {
        using R = Raw<Tag, T>;
        T bottom[4], top[4];
        R::load(bottom, b);
        R::load(top, t);
        const float ab = float(bottom[3]) / R::white;
        float u = (float(top[3]) * op.opacity) / R::white;
        if constexpr (M == BlendMode::LumaMask || M == BlendMode::InverseLumaMask)
            u = (((float(top[0]) * 0.3f + float(top[1]) * 0.59f) + float(top[2]) * 0.11f) / R::white) * u;
        if constexpr (M == BlendMode::InverseAlphaMask || M == BlendMode::InverseLumaMask) u = 1.0f - u;
        bottom[3] = R::round((u * ab) * R::white);
        R::store(out, bottom);
    }
};

// A whole pixel from a shared per-pixel function of bottom, top and opacity.
template <class Tag, class T, BlendMode M>
struct SharedPixelOne {
    static void pixel(const BlendOp& op, unsigned char* out, const unsigned char* b, const unsigned char* t) {
        using R = Raw<Tag, T>;
        T bottom[4], top[4];
        R::load(bottom, b);
        R::load(top, t);
        if constexpr (M == BlendMode::Darken)
            R::storePacked(out, darkenPixel(bottom, top, op.opacity));
        else if constexpr (M == BlendMode::Lighten)
            R::storePacked(out, lightenPixel(bottom, top, op.opacity));
        else
            R::storePacked(out, softLightPixel(bottom, top, op.opacity));
    }
};

// A blend pixel (raw colour and the top's raw alpha) made by Blend,
// composited by the shared mixModeResult.
template <class Tag, class T, class Blend>
struct MixedOne {
    static void pixel(const BlendOp& op, unsigned char* out, const unsigned char* b, const unsigned char* t) {
        using R = Raw<Tag, T>;
        T bottom[4], top[4], blend[4];
        R::load(bottom, b);
        R::load(top, t);
        Blend::make(blend, bottom, top);
        R::storePacked(out, mixModeResult(bottom, top, blend, op.opacity));
    }
};

// The colour of the input with the lower (DarkerColor) or higher
// (LighterColor) luma, by the weighted raw differences, green and red first.
template <class Tag, class T, BlendMode M>
struct LumaChoice {
    static void make(T (&blend)[4], const T (&bottom)[4], const T (&top)[4]) {
        const auto diff = [&](int c) { return float(int32_t(top[c]) - int32_t(bottom[c])); };
        const float dl = diff(2) * 0.11f + (diff(1) * 0.59f + diff(0) * 0.3f);
        const bool bottomWins = M == BlendMode::DarkerColor ? dl > 0.0f : dl < 0.0f;
        for (int c = 0; c < 3; ++c) blend[c] = bottomWins ? bottom[c] : top[c];
        blend[3] = top[3];
    }
};

// Hue or Saturation by the shared colour function on channels divided by white.
template <class Tag, class T, BlendMode M>
struct HueSaturationBlend {
    static void make(T (&blend)[4], const T (&bottom)[4], const T (&top)[4]) {
        using R = Raw<Tag, T>;
        float b[4], t[4];
        for (int c = 0; c < 4; ++c) b[c] = float(bottom[c]) / R::white, t[c] = float(top[c]) / R::white;
        const FloatPixel x = M == BlendMode::Hue ? hueColor(b, t) : saturationColor(b, t);
        blend[0] = R::round(x.r * R::white);
        blend[1] = R::round(x.g * R::white);
        blend[2] = R::round(x.b * R::white);
        blend[3] = top[3];
    }
};

// Color or Luminosity by the shared blend-pixel functions.
template <class Tag, class T, BlendMode M>
struct ColorLuminosityBlend {
    static void make(T (&blend)[4], const T (&bottom)[4], const T (&top)[4]) {
        const auto packed = M == BlendMode::Color ? colorPixel(bottom, top) : luminosityPixel(bottom, top);
        std::memcpy(blend, &packed, sizeof blend);
    }
};

// AddAlpha on raw values: the alphas added and capped at 1, the top's weight
// taken against that sum.
template <class Tag, class T>
void addAlphaRawPixel(const BlendOp& op, unsigned char* out, const unsigned char* b, const unsigned char* t) {
    using R = Raw<Tag, T>;
    T bottom[4], top[4], result[4];
    R::load(bottom, b);
    R::load(top, t);
    const float ab = float(bottom[3]) / R::white;
    const float at = (float(top[3]) * op.opacity) / R::white;
    const float s = ab + at;
    const float a = 1.0f < s ? 1.0f : s;
    const float k = a > 0.0f ? at / a : at;
    for (int c = 0; c < 3; ++c)
        result[c] = R::round(float(int32_t(top[c]) - int32_t(bottom[c])) * k + float(bottom[c]));
    result[3] = R::round(a * R::white);
    R::store(out, result);
}

// PremultipliedOver on raw values: the top's colour taken as premultiplied.
template <class Tag, class T>
void premultipliedOverRawPixel(const BlendOp& op, unsigned char* out, const unsigned char* b,
                               const unsigned char* t) {
    using R = Raw<Tag, T>;
    T bottom[4], top[4], result[4];
    R::load(bottom, b);
    R::load(top, t);
    const float ab = float(bottom[3]) / R::white;
    const float at = (float(top[3]) * op.opacity) / R::white;
    const float aout = (ab + at) - ab * at;
    float r = 0.0f, k = at;
    if (aout > 0.0f) {
        r = 1.0f / aout;
        k = at * r;
    }
    const float m = 1.0f - k;
    for (int c = 0; c < 3; ++c) result[c] = R::round(float(top[c]) * r + float(bottom[c]) * m);
    result[3] = R::round(aout * R::white);
    R::store(out, result);
}

}  // namespace ZQ::Image::lanes

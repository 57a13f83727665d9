// The forms a build can give the pixels it blends one at a time. Each is
// pixel(op, out, bottom, top) on addresses of any alignment; the output may
// be either input, since both are read before it is written.
#pragma once

#include <cstring>

#include "image/blend/BlendMode.h"
#include "image/blend/ComponentModes.h"
#include "image/blend/ContrastModes.h"
#include "image/blend/FloatPixel.h"
#include "image/blend/lanes/ColourModes.h"
#include "image/blend/lanes/MaskModes.h"
#include "image/blend/lanes/ModeFormula.h"
#include "image/blend/lanes/ScalarLanes.h"

namespace ZQ::Image::lanes {

// The mode's lane formula on one pixel held in channel order: bit for bit
// what the pixel gets in a four-pixel group.
template <class Build, class T, BlendMode M>
struct LaneOne {
    static void pixel(const BlendOp& op, unsigned char* out, const unsigned char* b, const unsigned char* t) {
        using L = typename Build::Lanes;
        using Pixels = typename Build::template Pixels<T>;
        Pixels::storeOne(out, ModeFormula<L, M>::one(Pixels::loadOne(b), Pixels::loadOne(t),
                                                      L::loadAligned(op.opacityLanes)));
    }
};

template <class Tag>
using FloatQuad = Quad<ScalarLanes<Tag>>;

template <class Tag>
FloatQuad<Tag> loadQuad(const unsigned char* p) {
    FloatQuad<Tag> q;
    std::memcpy(&q, p, sizeof q);
    return q;
}

template <class Tag>
void storeQuad(unsigned char* p, const FloatQuad<Tag>& q) {
    std::memcpy(p, &q, sizeof q);
}

// A float formula in scalar code, the opacity read once; Formula is a mode's
// four-lane formula over ScalarLanes, or a variant with the single pixels'
// luma order.
template <class Tag, class Formula>
struct ScalarOne {
    static void pixel(const BlendOp& op, unsigned char* out, const unsigned char* b, const unsigned char* t) {
        storeQuad<Tag>(out, Formula::four(loadQuad<Tag>(b), loadQuad<Tag>(t), op.opacity));
    }
};

template <class Tag, BlendMode M>
using ScalarMode = ScalarOne<Tag, ModeFormula<ScalarLanes<Tag>, M>>;
template <class Tag, BlendMode M>
using ScalarMask = ScalarOne<Tag, MaskFormula<ScalarLanes<Tag>, M, PixelLuma>>;
template <class Tag, BlendMode M>
using ScalarColour = ScalarOne<Tag, ColourFormula<ScalarLanes<Tag>, M, PixelLuma>>;

// The shared soft-light pixel.
template <class Tag>
struct SoftLightOne {
    static void pixel(const BlendOp& op, unsigned char* out, const unsigned char* b, const unsigned char* t) {
        const FloatQuad<Tag> bottom = loadQuad<Tag>(b), top = loadQuad<Tag>(t);
        const FloatPixel p = softLightPixel(&bottom.r, &top.r, op.opacity);
        storeQuad<Tag>(out, FloatQuad<Tag>{p.r, p.g, p.b, p.a});
    }
};

// The shared colour of Hue or Saturation, composited like a blend value.
template <class Tag, BlendMode M>
struct HueSaturationOne {
    static void pixel(const BlendOp& op, unsigned char* out, const unsigned char* b, const unsigned char* t) {
        using L = ScalarLanes<Tag>;
        const FloatQuad<Tag> bottom = loadQuad<Tag>(b), top = loadQuad<Tag>(t);
        const float* bp = &bottom.r;
        const float* tp = &top.r;
        const FloatPixel x = M == BlendMode::Hue ? hueColor(bp, tp) : saturationColor(bp, tp);
        const Alphas<ScalarLanes<Tag>> a = unionWeights<L>(bottom.a, top.a, op.opacity);
        storeQuad<Tag>(out, FloatQuad<Tag>{separable<L>(x.r, bottom.r, top.r, a.ab, a.k),
                                        separable<L>(x.g, bottom.g, top.g, a.ab, a.k),
                                        separable<L>(x.b, bottom.b, top.b, a.ab, a.k), a.out});
    }
};

// AddAlpha with the sum capped by 1 < s: a sum that is not a number stays one.
template <class Tag>
struct AddAlphaOne {
    static void pixel(const BlendOp& op, unsigned char* out, const unsigned char* b, const unsigned char* t) {
        const FloatQuad<Tag> bottom = loadQuad<Tag>(b), top = loadQuad<Tag>(t);
        const float at = top.a * op.opacity;
        const float s = bottom.a + at;
        const float a = 1.0f < s ? 1.0f : s;
        const float k = a > 0.0f ? at / a : at;
        storeQuad<Tag>(out, FloatQuad<Tag>{(top.r - bottom.r) * k + bottom.r, (top.g - bottom.g) * k + bottom.g,
                                        (top.b - bottom.b) * k + bottom.b, a});
    }
};

// PremultipliedOver where the bottom's weight falls back to 1 - At' when the
// union alpha is not above 0.
template <class Tag>
struct PremultipliedOverOne {
    static void pixel(const BlendOp& op, unsigned char* out, const unsigned char* b, const unsigned char* t) {
        const FloatQuad<Tag> bottom = loadQuad<Tag>(b), top = loadQuad<Tag>(t);
        const float at = top.a * op.opacity;
        const float aout = (bottom.a + at) - bottom.a * at;
        float g = 0.0f, k = at;
        if (aout > 0.0f) {
            g = 1.0f / aout;
            k = at * g;
        }
        const float w = 1.0f - k;
        storeQuad<Tag>(out, FloatQuad<Tag>{top.r * g + bottom.r * w, top.g * g + bottom.g * w,
                                        top.b * g + bottom.b * w, aout});
    }
};

}  // namespace ZQ::Image::lanes

// Luminance, saturation and the two colour rebuilds of the component modes,
// in single precision one operation at a time, so that every build that
// shares them gets the same bits.
#pragma once

#include "image/blend/BlendPixel.h"

namespace ZQ::Image::component {

struct Rgb {
    float r, g, b;
};

// a unless b is smaller (larger); a NaN compares false, so b wins then.
inline float minOf(float a, float b) { return a < b ? a : b; }
inline float maxOf(float a, float b) { return a > b ? a : b; }

// The luminance a colour is shifted by: a division by 100, so white gives
// exactly 1. The clip measures with luminance() instead.
inline float lum100(const Rgb& c) { return ((30.0f * c.r + 59.0f * c.g) + 11.0f * c.b) / 100.0f; }

struct Spread {
    float mn, mid, mx;
};

// Smallest, middle and largest channel through one fixed network of
// comparisons, so ties and NaNs resolve the same way every time.
inline Spread spreadOf(const Rgb& c) {
    const float lo = minOf(c.g, c.r);
    const float hi = maxOf(c.r, c.g);
    const float t = maxOf(lo, c.b);
    return Spread{minOf(c.b, lo), minOf(t, hi), maxOf(hi, t)};
}

inline float sat(const Rgb& c) {
    const Spread s = spreadOf(c);
    return s.mx - s.mn;
}

// c given the saturation saturation() with its channels kept in order; a
// grey c has no order to keep and gives black without asking for it.
template <class Saturation>
inline Rgb setSat(const Rgb& c, Saturation saturation) {
    const Spread o = spreadOf(c);
    if (!(o.mx > o.mn)) return Rgb{0.0f, 0.0f, 0.0f};
    const float s = saturation();
    const float mid = ((o.mid - o.mn) * s) / (o.mx - o.mn);
    // R wins a tie for the maximum, then G; a later tied channel is the middle.
    if (c.r == o.mx) return c.g > c.b ? Rgb{s, mid, 0.0f} : Rgb{s, 0.0f, mid};
    if (c.g == o.mx) return c.r > c.b ? Rgb{mid, s, 0.0f} : Rgb{0.0f, s, mid};
    return c.r > c.g ? Rgb{mid, 0.0f, s} : Rgb{0.0f, mid, s};
}

// c shifted to the luminance l, then pulled back toward its own luminance so
// its smallest channel is not below 0 and its largest not above 1. Both pulls
// use the extremes of the shifted colour. The divisors are not guarded: a
// grey shifted out of range gives NaN, as it does in the four-pixel loops.
inline Rgb setLum(const Rgb& c, float l) {
    const float d = l - lum100(c);
    float ch[3] = {c.r + d, c.g + d, c.b + d};
    const float L = luminance(ch[0], ch[1], ch[2]);
    const float n = minOf(ch[2], minOf(ch[1], ch[0]));
    const float x = maxOf(ch[2], maxOf(ch[1], ch[0]));
    if (n < 0.0f)
        for (float& v : ch) v = ((v - L) * L) / (L - n) + L;
    if (x > 1.0f)
        for (float& v : ch) v = ((v - L) * (1.0f - L)) / (x - L) + L;
    return Rgb{ch[0], ch[1], ch[2]};
}

inline float channelOf(const Rgb& c, int i) { return i == 0 ? c.r : i == 1 ? c.g : c.b; }

}  // namespace ZQ::Image::component

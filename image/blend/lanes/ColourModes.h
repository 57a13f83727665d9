// Modes that blend whole colours: DarkerColor and LighterColor take the
// colour of one input by the difference of their lumas; Hue, Saturation,
// Color and Luminosity rebuild a colour from one input's hue or saturation
// and the other's luma. The blend colour X is then composited like a
// separable blend value. Nothing is clamped and the clip divides unguarded.
#pragma once

#include "image/blend/BlendMode.h"
#include "image/blend/lanes/Luma.h"
#include "image/blend/lanes/Quad.h"
#include "image/blend/lanes/Weights.h"

namespace ZQ::Image::lanes {

template <class L, BlendMode M>
struct ModeFormula;

template <class L>
struct Colour {
    typename L::V r, g, b;
};

template <class L, class Luma>
struct ColourSteps {
    using V = typename L::V;
    using C = Colour<L>;

    static V saturation(const C& c) { return L::sub(L::max(L::max(c.r, c.g), c.b), L::min(L::min(c.r, c.g), c.b)); }

    // Every channel equal to the maximum takes s, one equal to the middle m,
    // the rest 0; a grey thus becomes (s, s, s). The maximum taken as
    // max(max(r, g), b) is the same value for every number, so one grouping
    // serves every build and depth.
    static C withSaturation(const C& c, V s) {
        const V lo0 = L::min(c.r, c.g), hi0 = L::max(c.r, c.g);
        const V upper = L::max(lo0, c.b);
        const V hi = L::max(hi0, upper), mid = L::min(hi0, upper), lo = L::min(lo0, c.b);
        const V m = L::div(L::mul(L::sub(mid, lo), s), L::sub(hi, lo));
        const V zero = L::splat(0.0f);
        const auto pick = [&](V x) { return L::select(L::eq(x, hi), s, L::select(L::eq(x, mid), m, zero)); };
        return {pick(c.r), pick(c.g), pick(c.b)};
    }

    // The colour shifted to luma t, then pulled back into [0, 1] about its
    // own luma; L and the bounds are those of the shifted colour.
    static C withLuma(const C& c, V t) {
        const V d = L::sub(t, Luma::template shiftLuma<L>(c.r, c.g, c.b));
        const C s{L::add(c.r, d), L::add(c.g, d), L::add(c.b, d)};
        const V l = Luma::template luma<L>(s.r, s.g, s.b);
        const V n = Luma::template lowest<L>(s.r, s.g, s.b);
        const V x = Luma::template highest<L>(s.r, s.g, s.b);
        const V one = L::splat(1.0f);
        const auto low = L::lt(n, L::splat(0.0f));
        const auto high = L::lt(one, x);
        const auto clip = [&](V ch) {
            const V raised = L::select(low, L::add(L::div(L::mul(L::sub(ch, l), l), L::sub(l, n)), l), ch);
            return L::select(high, L::add(L::div(L::mul(L::sub(raised, l), L::sub(one, l)), L::sub(x, l)), l), raised);
        };
        return {clip(s.r), clip(s.g), clip(s.b)};
    }

    static V shiftLuma(const C& c) { return Luma::template shiftLuma<L>(c.r, c.g, c.b); }
};

// NanAsZero: a blend colour that is not a number counts as 0, as the
// integer depths' single pixels take it from the shared functions.
template <class L, BlendMode M, class Luma = GroupLuma, bool NanAsZero = false>
struct ColourFormula {
    using V = typename L::V;
    using C = Colour<L>;
    using Steps = ColourSteps<L, Luma>;

    static C blendColour(const C& cb, const C& ct) {
        if constexpr (M == BlendMode::DarkerColor || M == BlendMode::LighterColor) {
            const V dl = Luma::template luma<L>(L::sub(ct.r, cb.r), L::sub(ct.g, cb.g), L::sub(ct.b, cb.b));
            const auto bottomWins =
                M == BlendMode::DarkerColor ? L::lt(L::splat(0.0f), dl) : L::lt(dl, L::splat(0.0f));
            return {L::select(bottomWins, cb.r, ct.r), L::select(bottomWins, cb.g, ct.g),
                    L::select(bottomWins, cb.b, ct.b)};
        } else if constexpr (M == BlendMode::Hue) {
            return Steps::withLuma(Steps::withSaturation(ct, Steps::saturation(cb)), Steps::shiftLuma(cb));
        } else if constexpr (M == BlendMode::Saturation) {
            return Steps::withLuma(Steps::withSaturation(cb, Steps::saturation(ct)), Steps::shiftLuma(cb));
        } else if constexpr (M == BlendMode::Color) {
            return Steps::withLuma(ct, Steps::shiftLuma(cb));
        } else {
            static_assert(M == BlendMode::Luminosity);
            return Steps::withLuma(cb, Steps::shiftLuma(ct));
        }
    }

    static Quad<L> four(const Quad<L>& b, const Quad<L>& t, V op) {
        const Alphas<L> a = unionWeights<L>(b.a, t.a, op);
        C x = blendColour({b.r, b.g, b.b}, {t.r, t.g, t.b});
        if constexpr (NanAsZero) {
            const auto number = [](V c) { return L::keep(L::eq(c, c), c); };
            x = {number(x.r), number(x.g), number(x.b)};
        }
        return {separable<L>(x.r, b.r, t.r, a.ab, a.k), separable<L>(x.g, b.g, t.g, a.ab, a.k),
                separable<L>(x.b, b.b, t.b, a.ab, a.k), a.out};
    }
};

template <class L>
struct ModeFormula<L, BlendMode::DarkerColor> : ColourFormula<L, BlendMode::DarkerColor> {};
template <class L>
struct ModeFormula<L, BlendMode::LighterColor> : ColourFormula<L, BlendMode::LighterColor> {};
template <class L>
struct ModeFormula<L, BlendMode::Hue> : ColourFormula<L, BlendMode::Hue> {};
template <class L>
struct ModeFormula<L, BlendMode::Saturation> : ColourFormula<L, BlendMode::Saturation> {};
template <class L>
struct ModeFormula<L, BlendMode::Color> : ColourFormula<L, BlendMode::Color> {};
template <class L>
struct ModeFormula<L, BlendMode::Luminosity> : ColourFormula<L, BlendMode::Luminosity> {};

}  // namespace ZQ::Image::lanes

// Modes that mix whole colours by the alphas without a separable blend value:
// Normal, Darken, Lighten and SoftLight (a value that already holds the
// bottom's alpha), the premultiplied burn, dodge and difference, AddAlpha and
// PremultipliedOver.
#pragma once

#include "image/blend/BlendMode.h"
#include "image/blend/lanes/Weights.h"

namespace ZQ::Image::lanes {

template <class L, BlendMode M>
struct ModeFormula;

template <class L>
struct ModeFormula<L, BlendMode::Normal> : Direct<L, ModeFormula<L, BlendMode::Normal>> {
    using V = typename L::V;
    static V value(V, V ct, V) { return ct; }
};

// The bottom over white by its own alpha, then the darker of that and the top.
template <class L>
struct ModeFormula<L, BlendMode::Darken> : Direct<L, ModeFormula<L, BlendMode::Darken>> {
    using V = typename L::V;
    static V value(V cb, V ct, V ab) {
        return L::min(L::add(L::mul(L::add(cb, L::splat(-1.0f)), ab), L::splat(1.0f)), ct);
    }
};

// The bottom over black by its own alpha, then the lighter of that and the top.
template <class L>
struct ModeFormula<L, BlendMode::Lighten> : Direct<L, ModeFormula<L, BlendMode::Lighten>> {
    using V = typename L::V;
    static V value(V cb, V ct, V ab) { return L::max(L::mul(ab, cb), ct); }
};

// Soft light of the bottom mixed toward 0.5 by its alpha.
template <class L>
struct ModeFormula<L, BlendMode::SoftLight> : Direct<L, ModeFormula<L, BlendMode::SoftLight>> {
    using V = typename L::V;
    static V value(V cb, V ct, V ab) {
        const V one = L::splat(1.0f);
        const V v = L::add(L::mul(L::add(cb, L::splat(-0.5f)), ab), L::splat(0.5f));
        const V cubic = L::mul(L::add(L::mul(v, L::splat(16.0f)), L::splat(-12.0f)), v);
        const V poly = L::mul(L::add(cubic, L::splat(4.0f)), v);
        const V d = L::select(L::lt(v, L::splat(0.25f)), poly, L::sqrt(v));
        const V t = L::add(ct, ct);
        const V low = L::sub(v, L::mul(L::mul(L::sub(one, v), v), L::sub(one, t)));
        const V high = L::sub(v, L::mul(L::sub(v, d), L::add(t, L::splat(-1.0f))));
        return L::select(L::lt(ct, L::splat(0.5f)), low, high);
    }
};

// Colours weighted by their alphas, then divided by the union alpha (k holds
// its guarded reciprocal g). t == 1 is the one guarded divisor.
template <class L, class D>
struct Premultiplied : ChannelWise<L, Premultiplied<L, D>> {
    using V = typename L::V;
    static Alphas<L> alphas(V ab, V at, V op) { return unionReciprocal<L>(ab, at, op); }
    static V channel(const Alphas<L>& a, V cb, V ct) { return D::value(cb, ct, a.ab, a.at, a.k); }
    static V bounded(V n, V t) {
        const V one = L::splat(1.0f);
        const V m = L::min(L::div(n, L::sub(one, t)), one);
        return L::select(L::eq(t, one), t, m);
    }
};

template <class L>
struct ModeFormula<L, BlendMode::ColorBurnPremultiplied>
    : Premultiplied<L, ModeFormula<L, BlendMode::ColorBurnPremultiplied>> {
    using V = typename L::V;
    static V value(V cb, V ct, V ab, V at, V g) {
        const V one = L::splat(1.0f);
        const V t = L::mul(L::sub(one, ct), at);
        const V n = L::mul(L::sub(one, cb), ab);
        return L::sub(one, L::mul(Premultiplied<L, ModeFormula>::bounded(n, t), g));
    }
};

template <class L>
struct ModeFormula<L, BlendMode::ColorDodgePremultiplied>
    : Premultiplied<L, ModeFormula<L, BlendMode::ColorDodgePremultiplied>> {
    using V = typename L::V;
    static V value(V cb, V ct, V ab, V at, V g) {
        return L::mul(Premultiplied<L, ModeFormula>::bounded(L::mul(cb, ab), L::mul(ct, at)), g);
    }
};

template <class L>
struct ModeFormula<L, BlendMode::DifferencePremultiplied>
    : Premultiplied<L, ModeFormula<L, BlendMode::DifferencePremultiplied>> {
    using V = typename L::V;
    static V value(V cb, V ct, V ab, V at, V g) { return L::mul(L::abs(L::sub(L::mul(cb, ab), L::mul(ct, at))), g); }
};

// The alphas added and capped at 1; the top's weight taken against that sum.
template <class L>
struct ModeFormula<L, BlendMode::AddAlpha> : ChannelWise<L, ModeFormula<L, BlendMode::AddAlpha>> {
    using V = typename L::V;
    static Alphas<L> alphas(V ab, V at, V op) {
        const V a = L::mul(at, op);
        const V sum = L::min(L::add(ab, a), L::splat(1.0f));
        return {ab, a, sum, L::select(L::lt(L::splat(0.0f), sum), L::div(a, sum), a), L::splat(0.0f)};
    }
    static V channel(const Alphas<L>& a, V cb, V ct) { return mixToward<L>(ct, cb, a.k); }
};

// The top's colour taken as premultiplied by its alpha, over a straight bottom.
template <class L>
struct ModeFormula<L, BlendMode::PremultipliedOver> : ChannelWise<L, ModeFormula<L, BlendMode::PremultipliedOver>> {
    using V = typename L::V;
    static Alphas<L> alphas(V ab, V at, V op) {
        Alphas<L> a = unionReciprocal<L>(ab, at, op);
        a.w = L::sub(L::splat(1.0f), L::mul(a.at, a.k));
        return a;
    }
    static V channel(const Alphas<L>& a, V cb, V ct) { return L::add(L::mul(ct, a.k), L::mul(cb, a.w)); }
};

}  // namespace ZQ::Image::lanes

// What every mode with a colour of its own forms from the two alphas, and the
// two ways a mode's colour meets the bottom's. Templates over a build's lane
// operations L (four float lanes, or one float in scalar code): each step is
// one operation in the written order, so every build gets the same bits.
#pragma once

#include "image/blend/lanes/Quad.h"

namespace ZQ::Image::lanes {

template <class L>
struct Alphas {
    using V = typename L::V;
    V ab;   // the bottom's alpha
    V at;   // the top's alpha times the opacity
    V out;  // the output alpha
    V k;    // the top's weight, or the union's guarded reciprocal
    V w;    // the bottom's weight, where a mode has one
};

// Aout = (Ab + At') - Ab*At'; k = At'/Aout where 0 < Aout, else At'.
template <class L>
Alphas<L> unionWeights(typename L::V ab, typename L::V at, typename L::V op) {
    const auto a = L::mul(at, op);
    const auto out = L::sub(L::add(ab, a), L::mul(ab, a));
    return {ab, a, out, L::select(L::lt(L::splat(0.0f), out), L::div(a, out), a), L::splat(0.0f)};
}

// As unionWeights, with k the union's reciprocal: 1/Aout where 0 < Aout, else 0.
template <class L>
Alphas<L> unionReciprocal(typename L::V ab, typename L::V at, typename L::V op) {
    const auto a = L::mul(at, op);
    const auto out = L::sub(L::add(ab, a), L::mul(ab, a));
    return {ab, a, out, L::keep(L::lt(L::splat(0.0f), out), L::div(L::splat(1.0f), out)), L::splat(0.0f)};
}

// A blend value B laid over the bottom: the top moved toward B as far as the
// bottom is opaque, then mixed by k.
template <class L>
typename L::V separable(typename L::V blend, typename L::V cb, typename L::V ct, typename L::V ab,
                        typename L::V k) {
    auto t = L::sub(blend, ct);
    t = L::mul(t, ab);
    t = L::add(t, ct);
    t = L::sub(t, cb);
    t = L::mul(t, k);
    return L::add(t, cb);
}

// A colour that already holds the bottom's alpha, mixed into the bottom by k.
template <class L>
typename L::V mixToward(typename L::V x, typename L::V cb, typename L::V k) {
    return L::add(L::mul(L::sub(x, cb), k), cb);
}

// Modes whose channels are blended one by one. F gives alphas(ab, at, op)
// and channel(alphas, cb, ct); the four-pixel group and the one pixel held
// in channel order then run the same steps, so they agree bit for bit.
template <class L, class F>
struct ChannelWise {
    using V = typename L::V;
    static Quad<L> four(const Quad<L>& b, const Quad<L>& t, V op) {
        const Alphas<L> a = F::alphas(b.a, t.a, op);
        return {F::channel(a, b.r, t.r), F::channel(a, b.g, t.g), F::channel(a, b.b, t.b), a.out};
    }
    static V one(V b, V t, V op) {
        const Alphas<L> a = F::alphas(L::spreadAlpha(b), L::spreadAlpha(t), op);
        return L::withAlpha(F::channel(a, b, t), a.out);
    }
};

// A separable mode: D::value(cb, ct) gives B, composited over the bottom.
template <class L, class D>
struct Separable : ChannelWise<L, Separable<L, D>> {
    using V = typename L::V;
    static Alphas<L> alphas(V ab, V at, V op) { return unionWeights<L>(ab, at, op); }
    static V channel(const Alphas<L>& a, V cb, V ct) { return separable<L>(D::value(cb, ct), cb, ct, a.ab, a.k); }
};

// A mode whose value X already holds the bottom's alpha: D::value(cb, ct, ab).
template <class L, class D>
struct Direct : ChannelWise<L, Direct<L, D>> {
    using V = typename L::V;
    static Alphas<L> alphas(V ab, V at, V op) { return unionWeights<L>(ab, at, op); }
    static V channel(const Alphas<L>& a, V cb, V ct) { return mixToward<L>(D::value(cb, ct, a.ab), cb, a.k); }
};

}  // namespace ZQ::Image::lanes

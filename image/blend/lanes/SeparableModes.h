// Blend values B of the separable modes. min(a, b) and max(a, b) give b on
// ties and on NaN, and every guard is an equality test, so operand order and
// the compared value are part of each formula.
#pragma once

#include "image/blend/BlendMode.h"
#include "image/blend/lanes/Weights.h"

namespace ZQ::Image::lanes {

template <class L, BlendMode M>
struct ModeFormula;

#define STROBIX_SEPARABLE(mode)                                                               \
    template <class L>                                                                        \
    struct ModeFormula<L, BlendMode::mode> : Separable<L, ModeFormula<L, BlendMode::mode>> { \
        using V = typename L::V;                                                              \
        static V value(V cb, V ct);                                                           \
    };                                                                                        \
    template <class L>                                                                        \
    typename L::V ModeFormula<L, BlendMode::mode>::value(V cb, V ct)

STROBIX_SEPARABLE(Multiply) { return L::mul(cb, ct); }

STROBIX_SEPARABLE(ColorBurn) {
    const V one = L::splat(1.0f);
    const V v = L::max(L::sub(one, L::div(L::sub(one, cb), ct)), L::splat(0.0f));
    return L::select(L::eq(ct, L::splat(0.0f)), ct, v);
}

STROBIX_SEPARABLE(LinearBurn) { return L::max(L::add(L::add(cb, ct), L::splat(-1.0f)), L::splat(0.0f)); }

STROBIX_SEPARABLE(Add) { return L::add(cb, ct); }

// (Cb + Ct) - Cb*Ct.
STROBIX_SEPARABLE(Screen) { return L::sub(L::add(cb, ct), L::mul(cb, ct)); }

STROBIX_SEPARABLE(ColorDodge) {
    const V one = L::splat(1.0f);
    const V v = L::min(L::div(cb, L::sub(one, ct)), one);
    return L::select(L::eq(ct, one), ct, v);
}

STROBIX_SEPARABLE(LinearDodge) { return L::min(L::add(cb, ct), L::splat(1.0f)); }

// The multiply and screen arms of Overlay and HardLight; only the tested
// input and the screen product's operand order differ.
template <class L>
typename L::V doubledProduct(typename L::V cb, typename L::V ct) {
    const auto p = L::mul(cb, ct);
    return L::add(p, p);
}
template <class L>
typename L::V doubledScreen(typename L::V x, typename L::V y) {
    const auto one = L::splat(1.0f);
    const auto s = L::mul(L::sub(one, x), L::sub(one, y));
    return L::sub(one, L::add(s, s));
}

STROBIX_SEPARABLE(Overlay) {
    return L::select(L::lt(cb, L::splat(0.5f)), doubledProduct<L>(cb, ct), doubledScreen<L>(ct, cb));
}

STROBIX_SEPARABLE(HardLight) {
    return L::select(L::lt(ct, L::splat(0.5f)), doubledProduct<L>(cb, ct), doubledScreen<L>(cb, ct));
}

STROBIX_SEPARABLE(LinearLight) {
    const V lo = L::max(L::add(L::add(L::add(ct, ct), cb), L::splat(-1.0f)), L::splat(0.0f));
    const V d = L::add(ct, L::splat(-0.5f));
    const V hi = L::min(L::add(L::add(d, d), cb), L::splat(1.0f));
    return L::select(L::lt(ct, L::splat(0.5f)), lo, hi);
}

// Colour burn below a top of 0.5, colour dodge from it up, each guarded by
// an equality test only.
STROBIX_SEPARABLE(VividLight) {
    const V one = L::splat(1.0f), zero = L::splat(0.0f);
    const V c1 = L::add(ct, ct);
    const V burn = L::select(L::eq(c1, zero), c1, L::max(L::sub(one, L::div(L::sub(one, cb), c1)), zero));
    const V d = L::add(ct, L::splat(-0.5f));
    const V c2 = L::add(d, d);
    const V dodge = L::select(L::eq(c2, one), c2, L::min(L::div(cb, L::sub(one, c2)), one));
    return L::select(L::lt(ct, L::splat(0.5f)), burn, dodge);
}

STROBIX_SEPARABLE(PinLight) {
    const V lo = L::min(L::add(ct, ct), cb);
    const V d = L::add(ct, L::splat(-0.5f));
    const V hi = L::max(L::add(d, d), cb);
    return L::select(L::lt(ct, L::splat(0.5f)), lo, hi);
}

// Only V < 0.5 is asked of the vivid-light value, so its guards' results (a
// signed zero, or exactly 1) may as well be read as 0 and 1.
STROBIX_SEPARABLE(HardMix) {
    const V v = ModeFormula<L, BlendMode::VividLight>::value(cb, ct);
    return L::select(L::lt(v, L::splat(0.5f)), L::splat(0.0f), L::splat(1.0f));
}

STROBIX_SEPARABLE(Difference) { return L::abs(L::sub(cb, ct)); }

// (Cb + Cb) * Ct; at 8 and 16 bits 2 * (Cb * Ct) would give the same bits,
// in float not always (a product below the normal range).
STROBIX_SEPARABLE(Exclusion) { return L::sub(L::add(cb, ct), L::mul(L::add(cb, cb), ct)); }

STROBIX_SEPARABLE(Subtract) { return L::sub(cb, ct); }

// Cb/Ct where 0 < Ct, else +0.
STROBIX_SEPARABLE(Divide) { return L::keep(L::lt(L::splat(0.0f), ct), L::div(cb, ct)); }

STROBIX_SEPARABLE(Average) { return L::mul(L::add(cb, ct), L::splat(0.5f)); }

STROBIX_SEPARABLE(Negation) {
    const V one = L::splat(1.0f);
    return L::sub(one, L::abs(L::sub(L::sub(one, cb), ct)));
}

STROBIX_SEPARABLE(Reflect) {
    const V one = L::splat(1.0f);
    const V m = L::min(L::div(L::mul(cb, cb), L::sub(one, ct)), one);
    return L::select(L::eq(ct, one), ct, m);
}

STROBIX_SEPARABLE(Glow) {
    const V one = L::splat(1.0f);
    const V m = L::min(L::div(L::mul(ct, ct), L::sub(one, cb)), one);
    return L::select(L::eq(cb, one), cb, m);
}

STROBIX_SEPARABLE(Phoenix) { return L::add(L::sub(L::min(cb, ct), L::max(cb, ct)), L::splat(1.0f)); }

#undef STROBIX_SEPARABLE

}  // namespace ZQ::Image::lanes

// The mask modes keep the bottom's colour untouched and scale its alpha by the
// top's effective alpha, or by that times the top's luma, or by the
// complement of either.
#pragma once

#include "image/blend/BlendMode.h"
#include "image/blend/lanes/Luma.h"
#include "image/blend/lanes/Quad.h"

namespace ZQ::Image::lanes {

template <class L, BlendMode M>
struct ModeFormula;

template <class L, BlendMode M, class Luma = GroupLuma>
struct MaskFormula {
    using V = typename L::V;
    static constexpr bool byLuma = M == BlendMode::LumaMask || M == BlendMode::InverseLumaMask;
    static constexpr bool inverse = M == BlendMode::InverseAlphaMask || M == BlendMode::InverseLumaMask;
    // Only the alpha changes: integer kernels keep the bottom's colour as stored.
    static constexpr bool keepsBottomColour = true;
    static V alpha(const Quad<L>& b, const Quad<L>& t, V op) { return alphaOver(b.a, t, op); }
    static V alphaOver(V ab, const Quad<L>& t, V op) {
        V u = L::mul(t.a, op);
        if constexpr (byLuma) u = L::mul(Luma::template luma<L>(t.r, t.g, t.b), u);
        if constexpr (inverse) u = L::sub(L::splat(1.0f), u);
        return L::mul(u, ab);
    }
    static Quad<L> four(const Quad<L>& b, const Quad<L>& t, V op) { return {b.r, b.g, b.b, alpha(b, t, op)}; }
};

template <class L>
struct ModeFormula<L, BlendMode::AlphaMask> : MaskFormula<L, BlendMode::AlphaMask> {};
template <class L>
struct ModeFormula<L, BlendMode::LumaMask> : MaskFormula<L, BlendMode::LumaMask> {};
template <class L>
struct ModeFormula<L, BlendMode::InverseAlphaMask> : MaskFormula<L, BlendMode::InverseAlphaMask> {};
template <class L>
struct ModeFormula<L, BlendMode::InverseLumaMask> : MaskFormula<L, BlendMode::InverseLumaMask> {};

}  // namespace ZQ::Image::lanes

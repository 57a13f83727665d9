// The mask modes: the bottom's colour is kept as stored and its alpha is
// multiplied by a mask taken from the top. Nothing is composited.
#pragma once

#include <type_traits>

#include "image/ImageView.h"
#include "image/Progress.h"
#include "image/Rect.h"
#include "image/blend/BlendFrame.h"
#include "image/blend/BlendMode.h"
#include "image/blend/BlendPixel.h"

namespace ZQ::Image {

// Two independent choices: the mask's source, the top's alpha or its luma, and whether it is
// inverted.
enum class MaskKind { Alpha, Luma, InverseAlpha, InverseLuma };

template <MaskKind kind, class T>
void blendMask(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top, const Rect& band,
               const BlendOp& op, Progress& progress) {
    // Both flags are constexpr, so each instantiation compiles only the branches its kind needs.
    constexpr bool luma = kind == MaskKind::Luma || kind == MaskKind::InverseLuma;
    constexpr bool inverse = kind == MaskKind::InverseAlpha || kind == MaskKind::InverseLuma;
    const float opacity = op.opacity;
    blendRows<T>(output, bottom, top, band, progress, [opacity](const T* b, const T* t, T* out) {
        const float at = effectiveAlpha(t[3], opacity);
        // The mask begins as the top's alpha with opacity; luma multiplies it by the luminance, so
        // a luma of 0.25 under an alpha of 0.8 gives 0.2, which the inverse kinds turn into 0.8.
        float mask = at;
        if constexpr (luma) {
            // At 8 and 16 bits the weighted sum is taken on raw values, then normalised.
            const float lum = luminance(float(t[0]), float(t[1]), float(t[2])) / Channel<T>::white;
            mask = lum * at;
        }
        if constexpr (inverse) mask = 1.0f - mask;
        // Colour is copied unchanged even where the mask removes all alpha.
        for (int c = 0; c < 3; ++c) out[c] = b[c];
        // Float alpha is multiplied directly; integer alpha is normalised, multiplied and scaled
        // back to the channel's white before quantiseRaw, so a mask of 0.5 on half alpha stores a
        // quarter.
        if constexpr (std::is_same_v<T, float>) out[3] = mask * b[3];
        else out[3] = quantiseRaw<T>((mask * normalise(b[3])) * Channel<T>::white);
    });
}

// Each wrapper fixes the kind, leaving the common kernel signature with only T open.
template <class T>
void blendAlphaMask(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top, const Rect& band,
                    const BlendOp& op, Progress& progress) {
    blendMask<MaskKind::Alpha, T>(output, bottom, top, band, op, progress);
}

template <class T>
void blendLumaMask(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top, const Rect& band,
                   const BlendOp& op, Progress& progress) {
    blendMask<MaskKind::Luma, T>(output, bottom, top, band, op, progress);
}

template <class T>
void blendInverseAlphaMask(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top,
                           const Rect& band, const BlendOp& op, Progress& progress) {
    blendMask<MaskKind::InverseAlpha, T>(output, bottom, top, band, op, progress);
}

template <class T>
void blendInverseLumaMask(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top,
                          const Rect& band, const BlendOp& op, Progress& progress) {
    blendMask<MaskKind::InverseLuma, T>(output, bottom, top, band, op, progress);
}

}  // namespace ZQ::Image

/*
 * Selects the portable blend kernel for a mode and runs it over one band of the image.
 * portableKernel is a single switch that returns a pointer to the matching kernel template
 * instance for the channel type. blendPortable handles NormalSwapped itself by calling the Normal
 * kernel with the two inputs exchanged. Every other mode goes through the pointer that
 * portableKernel returns, with the output, band, op and progress passed through unchanged. The
 * explicit instantiations at the end create both functions for uint8_t, uint16_t and float, so
 * callers need only the header.
 */
#include "image/blend/BlendPortable.h"

#include <cstdint>

#include "image/blend/ArithmeticModes.h"
#include "image/blend/ComponentModesKernels.h"
#include "image/blend/ContrastModesKernels.h"
#include "image/blend/DarkenModesKernels.h"
#include "image/blend/DifferenceModes.h"
#include "image/blend/LightenModesKernels.h"
#include "image/blend/MaskModes.h"
#include "image/blend/NegationModes.h"
#include "image/blend/NormalModes.h"
#include "image/blend/ReflectModes.h"

namespace ZQ::Image {

// Returns the address of the kernel instance for channel type T; for example,
// portableKernel<uint16_t>(BlendMode::Screen) yields &blendScreen<uint16_t>. NormalSwapped has no
// case here and falls to the default, so a caller that wants it swapped must exchange the inputs
// itself, as blendPortable does.
template <class T>
BlendKernel<T>* portableKernel(BlendMode mode) {
    switch (mode) {
    case BlendMode::Darken: return &blendDarken<T>;
    case BlendMode::Multiply: return &blendMultiply<T>;
    case BlendMode::ColorBurn: return &blendColorBurn<T>;
    case BlendMode::ColorBurnPremultiplied: return &blendColorBurnPremultiplied<T>;
    case BlendMode::LinearBurn: return &blendLinearBurn<T>;
    case BlendMode::DarkerColor: return &blendDarkerColor<T>;
    case BlendMode::Add: return &blendAdd<T>;
    case BlendMode::Lighten: return &blendLighten<T>;
    case BlendMode::Screen: return &blendScreen<T>;
    case BlendMode::ColorDodge: return &blendColorDodge<T>;
    case BlendMode::ColorDodgePremultiplied: return &blendColorDodgePremultiplied<T>;
    case BlendMode::LinearDodge: return &blendLinearDodge<T>;
    case BlendMode::LighterColor: return &blendLighterColor<T>;
    case BlendMode::Overlay: return &blendOverlay<T>;
    case BlendMode::SoftLight: return &blendSoftLight<T>;
    case BlendMode::HardLight: return &blendHardLight<T>;
    case BlendMode::LinearLight: return &blendLinearLight<T>;
    case BlendMode::VividLight: return &blendVividLight<T>;
    case BlendMode::PinLight: return &blendPinLight<T>;
    case BlendMode::HardMix: return &blendHardMix<T>;
    case BlendMode::Difference: return &blendDifference<T>;
    case BlendMode::DifferencePremultiplied: return &blendDifferencePremultiplied<T>;
    case BlendMode::Exclusion: return &blendExclusion<T>;
    case BlendMode::Subtract: return &blendSubtract<T>;
    case BlendMode::Divide: return &blendDivide<T>;
    case BlendMode::Hue: return &blendHue<T>;
    case BlendMode::Saturation: return &blendSaturation<T>;
    case BlendMode::Color: return &blendColor<T>;
    case BlendMode::Luminosity: return &blendLuminosity<T>;
    case BlendMode::AlphaMask: return &blendAlphaMask<T>;
    case BlendMode::LumaMask: return &blendLumaMask<T>;
    case BlendMode::InverseAlphaMask: return &blendInverseAlphaMask<T>;
    case BlendMode::InverseLumaMask: return &blendInverseLumaMask<T>;
    case BlendMode::AddAlpha: return &blendAddAlpha<T>;
    case BlendMode::PremultipliedOver: return &blendPremultipliedOver<T>;
    case BlendMode::Average: return &blendAverage<T>;
    case BlendMode::Negation: return &blendNegation<T>;
    case BlendMode::Reflect: return &blendReflect<T>;
    case BlendMode::Glow: return &blendGlow<T>;
    case BlendMode::Phoenix: return &blendPhoenix<T>;
    // Normal, and every value outside the enumeration.
    default: return &blendNormal<T>;
    }
}

template <class T>
void blendPortable(BlendMode mode, const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top,
                   const Rect& band, const BlendOp& op, Progress& progress) {
    // This test must come before the table lookup, because the lookup would return plain Normal
    // with the inputs in their given order. Here the given top takes the bottom's place, so the
    // given bottom is composited over it.
    if (mode == BlendMode::NormalSwapped)
        blendNormal<T>(output, top, bottom, band, op, progress);
    else
        portableKernel<T>(mode)(output, bottom, top, band, op, progress);
}

// The templates are defined only in this file, so these lines are the only instances other files
// can link to. A channel type outside these three would leave an unresolved symbol.
template BlendKernel<uint8_t>* portableKernel<uint8_t>(BlendMode);
template BlendKernel<uint16_t>* portableKernel<uint16_t>(BlendMode);
template BlendKernel<float>* portableKernel<float>(BlendMode);
template void blendPortable<uint8_t>(BlendMode, const ImageView&, const SourceAccessor&, const SourceAccessor&,
                                     const Rect&, const BlendOp&, Progress&);
template void blendPortable<uint16_t>(BlendMode, const ImageView&, const SourceAccessor&, const SourceAccessor&,
                                      const Rect&, const BlendOp&, Progress&);
template void blendPortable<float>(BlendMode, const ImageView&, const SourceAccessor&, const SourceAccessor&,
                                   const Rect&, const BlendOp&, Progress&);

}  // namespace ZQ::Image

#include "image/blend/BlendPortable.h"

#include <cstdint>

#include "image/blend/MaskModes.h"
#include "image/blend/NormalModes.h"

namespace ZQ::Image {

template <class T>
BlendKernel<T>* portableKernel(BlendMode mode) {
    switch (mode) {
    case BlendMode::AlphaMask: return &blendAlphaMask<T>;
    case BlendMode::LumaMask: return &blendLumaMask<T>;
    case BlendMode::InverseAlphaMask: return &blendInverseAlphaMask<T>;
    case BlendMode::InverseLumaMask: return &blendInverseLumaMask<T>;
    case BlendMode::AddAlpha: return &blendAddAlpha<T>;
    case BlendMode::PremultipliedOver: return &blendPremultipliedOver<T>;
    // Modes 1 to 29 and 36 to 40 get one line each here as their kernels
    // arrive; until then they blend as Normal, like every unknown value.
    default: return &blendNormal<T>;
    }
}

template <class T>
void blendPortable(BlendMode mode, const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top,
                   const Rect& band, const BlendOp& op, Progress& progress) {
    if (mode == BlendMode::NormalSwapped)
        blendNormal<T>(output, top, bottom, band, op, progress);
    else
        portableKernel<T>(mode)(output, bottom, top, band, op, progress);
}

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

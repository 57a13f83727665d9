#include "image/blend/BlendFilter.h"

#include <cstring>

#include "image/blend/BlendBand.h"

namespace ZQ::Image {

BlendFilter::BlendFilter(FilterBase* base, FilterBase* layer, BlendMode mode, float opacity)
    : blendMode(mode), opacity(opacity) {
    connectInputs({base, layer});
}

const char* BlendFilter::name() const { return "blend"; }

// Two blends merge only when they would write the same pixels: equal mode
// values and opacities of the same bits (so a NaN opacity matches itself).
bool BlendFilter::isEquivalent(const FilterBase& other) const {
    const auto* blend = dynamic_cast<const BlendFilter*>(&other);
    return blend && sameKind(other) && blend->blendMode == blendMode &&
           std::memcmp(&blend->opacity, &opacity, sizeof opacity) == 0;
}

bool BlendFilter::canProcessInPlace(int64_t) const { return true; }

void BlendFilter::prepareDevice(Host::OFX::Host*, DeviceContext*, const PixelFormat&) {}

void BlendFilter::renderBand(const Rect* band, int64_t threadTag) {
    switch (output->bitDepth) {
    case 8: blendBand<uint8_t>(*this, *band, threadTag); break;
    case 16: blendBand<uint16_t>(*this, *band, threadTag); break;
    case 32: blendBand<float>(*this, *band, threadTag); break;
    default: break;  // no kernel for another depth: the output stays as it was
    }
}

}  // namespace ZQ::Image

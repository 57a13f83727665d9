#include "image/blend/BlendFilter.h"

#include <cstring>

#include "image/DevicePrograms.h"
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

// The program gets the opacity but not the mode; the swapped Normal swaps
// the inputs instead.
void BlendFilter::renderDevice(Host::OFX::Host*, DeviceImage* output, const uint64_t* inputs, uint64_t) {
    const bool swapped = blendMode == BlendMode::NormalSwapped;
    const uint64_t ordered[2] = {inputs[swapped ? 1 : 0], inputs[swapped ? 0 : 1]};
    ProgramParam params[2] = {};
    params[0].name = "opacity";
    params[0].type = 1;
    std::memcpy(&params[0].values[0], &opacity, sizeof opacity);
    runNodeProgram(*this, program, output, ordered, 2, params);
}

void BlendFilter::renderBand(const Rect* band, int64_t threadTag) {
    switch (output->bitDepth) {
    case 8: blendBand<uint8_t>(*this, *band, threadTag); break;
    case 16: blendBand<uint16_t>(*this, *band, threadTag); break;
    case 32: blendBand<float>(*this, *band, threadTag); break;
    default: break;  // no kernel for another depth: the output stays as it was
    }
}

}  // namespace ZQ::Image

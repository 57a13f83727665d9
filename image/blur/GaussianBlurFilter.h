// Gaussian blur of one input, with the horizontal and vertical deviations
// set apart, as two separable passes of a recursive filter whose cost per
// pixel does not grow with the deviation.
#pragma once

#include <cstdint>

#include "image/blur/BlurFilterBase.h"

namespace ZQ::Image {

class GaussianBlurFilter : public BlurFilterBase {
public:
    using BlurFilterBase::BlurFilterBase;

    const char* name() const override;
    // The horizontal pass reads all of the source before the vertical pass
    // writes the output.
    bool canProcessInPlace(int64_t inputIndex) const override;
    void renderCpu(Host::OFX::Host* host, ImageLayer* output, ImageLayer** inputs) override;
    // The passes split the work themselves.
    void renderBand(const Rect* band, int64_t threadTag) override;
};

}  // namespace ZQ::Image

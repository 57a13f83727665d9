/*
 * Renders by handing the first input, the output, and both axes' orders and deviations to
 * BlurPasses, which does all of the work inside renderCpu.
 */
#include "image/blur/GaussianBlurFilter.h"

#include "image/blur/BlurPasses.h"

namespace ZQ::Image {

const char* GaussianBlurFilter::name() const { return "gaussianBlur"; }

bool GaussianBlurFilter::canProcessInPlace(int64_t) const { return true; }

void GaussianBlurFilter::renderCpu(Host::OFX::Host* adaptor, ImageLayer* out, ImageLayer** images) {
    host = adaptor;
    output = out;
    inputImages = images;
    // A null input array passes a null source.
    BlurPasses passes(adaptor, images ? images[0] : nullptr, out, orderX, orderY, sigmaX, sigmaY);
    passes.run();
}

void GaussianBlurFilter::renderBand(const Rect*, int64_t) {}

}  // namespace ZQ::Image

#include "image/FilterLayer.h"

namespace ZQ::Image {

const char* FilterLayer::name() const { return "layer"; }

Rect FilterLayer::regionOfDefinition() const { return image ? image->regionOfDefinition : bounds; }

Rect FilterLayer::inputRegion(const Rect& rect, int64_t) const { return rect; }

uint64_t FilterLayer::progressWeight() const { return 0; }

int32_t FilterLayer::canRenderOnDevice(DeviceContext* context) {
    return deviceCapable(context) && device ? 1 : 0;
}

ImageLayer* FilterLayer::heldImage() const { return image; }

void FilterLayer::renderCpu(Host::OFX::Host*, ImageLayer* output, ImageLayer**) {
    if (image->data != output->data) output->copyOverlap(*image);
}

void FilterLayer::prepareDevice(Host::OFX::Host*, DeviceContext* context, const PixelFormat&) { device = context; }

}  // namespace ZQ::Image

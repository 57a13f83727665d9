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

const char* ClearFilter::name() const { return "clear"; }

Rect ClearFilter::regionOfDefinition() const { return unboundedRect(); }

uint64_t ClearFilter::progressWeight() const { return 0; }

int32_t ClearFilter::canRenderOnDevice(DeviceContext* context) { return deviceCapable(context) ? 1 : 0; }

bool ClearFilter::canProcessInPlace(int64_t) const { return true; }

void ClearFilter::renderCpu(Host::OFX::Host*, ImageLayer* output, ImageLayer**) {
    output->clearRect(output->bounds);
}

}  // namespace ZQ::Image

/*
 * The graph leaf carrying a host image. It reports the image's region or its fixed bounds, adds no
 * progress weight, and copies its pixels into the output on the CPU. On a device it uploads its
 * image and copies it into the output.
 */
#include "image/FilterLayer.h"

#include "image/DeviceTransfers.h"

namespace ZQ::Image {

const char* FilterLayer::name() const { return "layer"; }

Rect FilterLayer::regionOfDefinition() const { return image ? image->regionOfDefinition : bounds; }

Rect FilterLayer::inputRegion(const Rect& rect, int64_t) const { return rect; }

uint64_t FilterLayer::progressWeight() const { return 0; }

int32_t FilterLayer::canRenderOnDevice(DeviceContext* context) {
    // Renders on the device only after prepareDevice has stored a context here.
    return deviceCapable(context) && device ? 1 : 0;
}

ImageLayer* FilterLayer::heldImage() const { return image; }

void FilterLayer::renderCpu(Host::OFX::Host*, ImageLayer* output, ImageLayer**) {
    // Needs image set; when output already shares the image's pixel buffer nothing is copied,
    // otherwise only the overlap of the two is copied.
    if (image->data != output->data) output->copyOverlap(*image);
}

void FilterLayer::prepareDevice(Host::OFX::Host*, DeviceContext* context, const PixelFormat&) { device = context; }

void FilterLayer::renderDevice(Host::OFX::Host*, DeviceImage* output, const uint64_t*, uint64_t) {
    DeviceContext* context = output->context;
    if (!context) return;
    DeviceImageHandle texture = uploadLayerImage(*this, context);
    // A failed upload leaves output unwritten.
    if (!texture) return;
    const DeviceCopyEnd from{texture->handle}, to{output->handle};
    context->callbacks->copyImage(context->device, context->context, &texture->bounds, &output->bounds, &from, &to,
                                  0);
    releaseDeviceImageHandle(&texture);
}

}  // namespace ZQ::Image

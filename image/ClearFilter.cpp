/*
 * Produces an all-zero image over an unbounded region and reads no inputs. The CPU path clears the
 * output layer's bounds, and the device path has the device's table clear its image. Progress
 * weight zero counts nothing.
 */
#include "image/ClearFilter.h"

#include "image/DeviceCallbacks.h"

namespace ZQ::Image {

const char* ClearFilter::name() const { return "clear"; }

Rect ClearFilter::regionOfDefinition() const { return unboundedRect(); }

uint64_t ClearFilter::progressWeight() const { return 0; }

int32_t ClearFilter::canRenderOnDevice(DeviceContext* context) { return deviceCapable(context) ? 1 : 0; }

bool ClearFilter::canProcessInPlace(int64_t) const { return true; }

void ClearFilter::renderCpu(Host::OFX::Host*, ImageLayer* output, ImageLayer**) {
    output->clearRect(output->bounds);
}

void ClearFilter::renderDevice(Host::OFX::Host*, DeviceImage* output, const uint64_t*, uint64_t) {
    const DeviceContext& context = *output->context;
    context.callbacks->clearImage(context.device, context.context, &output->bounds, output->handle);
}

}  // namespace ZQ::Image

#include "image/ClearFilter.h"

namespace ZQ::Image {

const char* ClearFilter::name() const { return "clear"; }

Rect ClearFilter::regionOfDefinition() const { return unboundedRect(); }

uint64_t ClearFilter::progressWeight() const { return 0; }

int32_t ClearFilter::canRenderOnDevice(DeviceContext* context) { return deviceCapable(context) ? 1 : 0; }

bool ClearFilter::canProcessInPlace(int64_t) const { return true; }

void ClearFilter::renderCpu(Host::OFX::Host*, ImageLayer* output, ImageLayer**) {
    output->clearRect(output->bounds);
}

}  // namespace ZQ::Image

// The leaf through which a host image enters a graph, delivered without a
// copy; without an image it only reports a region, for graphs built to
// answer region and identity questions.
#pragma once

#include "image/FilterBase.h"

namespace ZQ::Image {

class FilterLayer : public FilterBase {
public:
    FilterLayer() = default;
    explicit FilterLayer(ImageLayer* image) : image(image) {}
    explicit FilterLayer(const Rect& bounds) : bounds(bounds) {}

    const char* name() const override;
    Rect regionOfDefinition() const override;
    Rect inputRegion(const Rect& rect, int64_t index) const override;
    uint64_t progressWeight() const override;
    int32_t canRenderOnDevice(DeviceContext* context) override;
    ImageLayer* heldImage() const override;
    void renderCpu(Host::OFX::Host* host, ImageLayer* output, ImageLayer** inputs) override;
    void prepareDevice(Host::OFX::Host* host, DeviceContext* context, const PixelFormat& format) override;
    // Copies a held OpenGL texture into output; held CPU pixels reach the
    // device as an input's upload instead.
    void renderDevice(Host::OFX::Host* host, DeviceImage* output, const uint64_t* inputs, uint64_t jobValue) override;

    ImageLayer* image = nullptr;  // not owned
    Rect bounds;                  // reported without an image
    DeviceContext* device = nullptr;
};

}  // namespace ZQ::Image

// An image of zeros; the effect's root on the frames it clears.
#pragma once

#include "image/FilterBase.h"

namespace ZQ::Image {

class ClearFilter : public FilterBase {
public:
    const char* name() const override;
    Rect regionOfDefinition() const override;
    uint64_t progressWeight() const override;
    int32_t canRenderOnDevice(DeviceContext* context) override;
    bool canProcessInPlace(int64_t inputIndex) const override;
    void renderCpu(Host::OFX::Host* host, ImageLayer* output, ImageLayer** inputs) override;
    void renderDevice(Host::OFX::Host* host, DeviceImage* output, const uint64_t* inputs, uint64_t jobValue) override;
};

}  // namespace ZQ::Image

// Composites input 1, the top, over input 0, the bottom, by a blend mode and
// an opacity that scales the top's alpha.
#pragma once

#include <cstdint>

#include "image/Filter.h"
#include "image/ImageSlot.h"
#include "image/blend/BlendMode.h"

namespace ZQ::Image {

class BlendFilter : public Filter {
public:
    // base becomes the bottom, layer the top.
    BlendFilter(FilterBase* base, FilterBase* layer, BlendMode mode, float opacity);

    const char* name() const override;  // also the device program's name
    bool isEquivalent(const FilterBase& other) const override;
    bool canProcessInPlace(int64_t inputIndex) const override;
    void prepareDevice(Host::OFX::Host* host, DeviceContext* context, const PixelFormat& format) override;
    void renderDevice(Host::OFX::Host* host, DeviceImage* output, const uint64_t* inputs, uint64_t jobValue) override;
    void renderBand(const Rect* band, int64_t threadTag) override;

    ProgramHandle auxProgram;  // never set; released with the filter
    BlendMode blendMode;       // any int32 value; one outside 0 to 41 blends as Normal
    float opacity;             // used as given, never clamped
};

}  // namespace ZQ::Image

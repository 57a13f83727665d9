// What every blur of the framework shares: its settings, the region it
// reads and the device pass's parameters. The CPU passes are the subclass's.
#pragma once

#include <cstdint>

#include "image/Filter.h"

namespace ZQ::Image {

class BlurFilterBase : public Filter {
public:
    // settings: {sigmaX, sigmaY, threshold}; orders as DericheOrder.
    BlurFilterBase(FilterBase* input, const float* settings, int32_t orderX, int32_t orderY);

    bool isEquivalent(const FilterBase& other) const override;
    // The request grown by the blur's reach, within input 0's region of definition.
    Rect inputRegion(const Rect& rect, int64_t index) const override;
    // Whether the device samples this format linearly.
    void prepareDevice(Host::OFX::Host* host, DeviceContext* context, const PixelFormat& format) override;
    // Horizontal pass (auxProgram) into a device intermediate, vertical pass
    // (the node's program) from it into the output.
    void renderDevice(Host::OFX::Host* host, DeviceImage* output, const uint64_t* inputs, uint64_t jobValue) override;
    // The device intermediate's bytes.
    uint64_t scratchBytes(DeviceContext* context, const Rect& rect, const PixelFormat& format) const override;

    // "support", "ksetup" and the end of the list for a device pass of sigma.
    void kernelSetupParams(ProgramParam params[3], float sigma) const;

    ProgramHandle auxProgram;  // the first device pass's; never built
    float sigmaX;
    float sigmaY;
    float threshold;  // the device parameter "thresh"
    int32_t orderX;
    int32_t orderY;
    bool linearSampling = true;
    bool useThreshold = false;
};

}  // namespace ZQ::Image

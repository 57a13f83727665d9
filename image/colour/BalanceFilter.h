// Levels: each colour channel through a gamma curve, a scale and an offset,
// then clamped to the channel's range. Derived filters (HSV) keep its
// settings and band entry and answer their own scale and offset.
#pragma once

#include <cstdint>

#include "image/Device.h"
#include "image/Filter.h"
#include "image/ImageSlot.h"

namespace ZQ::Image {

class BalanceFilter : public Filter {
public:
    BalanceFilter(FilterBase* input, bool clampWhite, float inLow, float inHigh, float outLow, float outHigh,
                  float gamma);

    const char* name() const override;
    // Equal only with every setting equal, bit for bit.
    bool isEquivalent(const FilterBase& other) const override;
    bool canProcessInPlace(int64_t inputIndex) const override;
    void prepareDevice(Host::OFX::Host* host, DeviceContext* context, const PixelFormat& format) override;
    // The gamma program (auxProgram) when gamma is not 1, else the node's own.
    void renderDevice(Host::OFX::Host* host, DeviceImage* output, const uint64_t* inputs, uint64_t jobValue) override;
    void renderBand(const Rect* band, int64_t threadTag) override;

    // result[0] the scale, result[1] the offset in units of white.
    virtual void scaleAndOffset(float result[2]) const;

    // The device program's parameters, ending with a nameless record; true
    // when they are those of the gamma program (auxProgram).
    bool deviceProgramParams(ProgramParam params[4]) const;

    ProgramHandle auxProgram;  // the gamma pass's device program
    float inLow;
    float inHigh;
    float outLow;
    float outHigh;
    float gamma;  // exactly 1 selects the kernels without a power
    bool clampWhite;
};

// The power the gamma kernels raise to: 1 / gamma, and just below 1000 for a
// gamma at or below 0.001, NaN included.
float balancePower(float gamma);

// Writes the band of filter.output from input 0 with filter's levels, through
// the highest build the processor reports. T is uint8_t, uint16_t or float.
template <class T>
void balanceBand(const BalanceFilter& filter, const Rect& band, int64_t threadTag);

}  // namespace ZQ::Image

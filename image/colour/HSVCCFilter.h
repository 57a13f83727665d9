// Hue, saturation and value: rotates each pixel's hue and scales its HSV
// saturation and value; alpha passes unchanged. A levels filter underneath:
// with no hue shift and saturation 1 only the value scales the colour, and
// the levels kernels do that with the value as their scale.
#pragma once

#include <cstdint>

#include "image/Device.h"
#include "image/colour/BalanceFilter.h"

namespace ZQ::Image {

class HSVCCFilter : public BalanceFilter {
public:
    // The levels settings matter only on the levels fallback (clampWhite, gamma).
    HSVCCFilter(FilterBase* input, bool clampWhite, float inLow, float inHigh, float outLow, float outHigh,
                float gamma, float hueShift, float saturation, float value);

    const char* name() const override;
    // Equal only with every setting, the levels' included, equal bit for bit.
    bool isEquivalent(const FilterBase& other) const override;
    void renderBand(const Rect* band, int64_t threadTag) override;
    // A plain value scale runs the levels pass.
    void renderDevice(Host::OFX::Host* host, DeviceImage* output, const uint64_t* inputs, uint64_t jobValue) override;
    // (value, 0): the levels fallback scales by the value.
    void scaleAndOffset(float result[2]) const override;

    // The device program's parameters, ending with a nameless record; false
    // when they are the levels program's (the fallback), true for "HSVCC".
    bool hsvProgramParams(ProgramParam params[4]) const;

    // No hue shift and saturation 1: a plain value scale (NaN counts as unequal).
    bool isValueScale() const;

    float hueShift;    // in turns; 1/6 moves red to yellow
    float saturation;  // 0 turns the colour grey
    float value;       // factor on the largest colour channel
};

// Writes the band of filter.output from input 0 through the highest build
// the processor reports, or the levels kernels for a plain value scale.
// T is uint8_t, uint16_t or float.
template <class T>
void hsvccBand(const HSVCCFilter& filter, const Rect& band, int64_t threadTag);

}  // namespace ZQ::Image

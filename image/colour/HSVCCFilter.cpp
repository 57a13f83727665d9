/*
 * Runs the HSV filter on both paths: processor bands dispatch on the output's bit depth to
 * hsvccBand, while the device path either hands a plain value scale to the levels pass or runs the
 * filter's program with hue, saturation and value records. isValueScale decides both choices, and
 * scaleAndOffset gives the levels fallback the value as its scale with no offset.
 */
#include "image/colour/HSVCCFilter.h"

#include <cstring>

#include "image/DevicePrograms.h"

namespace ZQ::Image {
namespace {

// Compares bit patterns, so two identical NaNs match while 0.0 and -0.0 do not.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

HSVCCFilter::HSVCCFilter(FilterBase* input, bool clampWhite, float inLow, float inHigh, float outLow,
                         float outHigh, float gamma, float hueShift, float saturation, float value)
    : BalanceFilter(input, clampWhite, inLow, inHigh, outLow, outHigh, gamma),
      hueShift(hueShift),
      saturation(saturation),
      value(value) {}

const char* HSVCCFilter::name() const { return "HSVCC"; }

bool HSVCCFilter::isEquivalent(const FilterBase& other) const {
    if (!BalanceFilter::isEquivalent(other)) return false;
    // A filter of another type fails here even when its levels settings matched.
    const auto* that = dynamic_cast<const HSVCCFilter*>(&other);
    return that && sameBits(that->hueShift, hueShift) && sameBits(that->saturation, saturation) &&
           sameBits(that->value, value);
}

void HSVCCFilter::renderBand(const Rect* band, int64_t threadTag) {
    switch (output->bitDepth) {
    case 8: hsvccBand<uint8_t>(*this, *band, threadTag); break;
    case 16: hsvccBand<uint16_t>(*this, *band, threadTag); break;
    case 32: hsvccBand<float>(*this, *band, threadTag); break;
    // Other bit depths leave the band unwritten.
    default: break;
    }
}

void HSVCCFilter::renderDevice(Host::OFX::Host* host, DeviceImage* output, const uint64_t* inputs,
                               uint64_t jobValue) {
    if (isValueScale()) return BalanceFilter::renderDevice(host, output, inputs, jobValue);
    ProgramParam params[4];
    hsvProgramParams(params);
    // One input; the records hold the HSV settings because isValueScale was false.
    runNodeProgram(*this, program, output, inputs, 1, params);
}

void HSVCCFilter::scaleAndOffset(float result[2]) const {
    result[0] = value;
    result[1] = 0.0f;
}

bool HSVCCFilter::isValueScale() const { return hueShift == 0.0f && saturation == 1.0f; }

bool HSVCCFilter::hsvProgramParams(ProgramParam params[4]) const {
    if (isValueScale()) {
        deviceProgramParams(params);
        return false;
    }
    params[0] = ProgramParam{};
    params[0].name = "ccH";
    params[0].type = 1;
    // The hue shift alone goes in values[0]; the second record carries saturation, then value.
    std::memcpy(&params[0].values[0], &hueShift, sizeof hueShift);
    params[1] = ProgramParam{};
    params[1].name = "ccSV";
    params[1].type = 2;
    std::memcpy(&params[1].values[0], &saturation, sizeof saturation);
    std::memcpy(&params[1].values[1], &value, sizeof value);
    params[2] = ProgramParam{};
    params[3] = ProgramParam{};
    return true;
}

}  // namespace ZQ::Image

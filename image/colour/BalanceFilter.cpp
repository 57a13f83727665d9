/*
 * Holds the levels settings, compares filters by them, and turns them into one scale and offset
 * that the CPU bands and the device program share. renderBand picks the channel type from the
 * output's bit depth. renderDevice chooses between two device programs by whether gamma is exactly
 * 1.
 */
#include "image/colour/BalanceFilter.h"

#include <cstring>

#include "image/DevicePrograms.h"

namespace ZQ::Image {
namespace {

// Compares bit patterns, so a NaN equals the same NaN, while 0.0 and -0.0 differ.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Unused values stay zero; all four floats are copied into the record.
ProgramParam floatParam(const char* name, int32_t type, float a, float b = 0, float c = 0, float d = 0) {
    ProgramParam param;
    param.name = name;
    param.type = type;
    const float values[4] = {a, b, c, d};
    std::memcpy(param.values, values, sizeof values);
    return param;
}

}  // namespace

BalanceFilter::BalanceFilter(FilterBase* input, bool clampWhite, float inLow, float inHigh, float outLow,
                             float outHigh, float gamma)
    : inLow(inLow), inHigh(inHigh), outLow(outLow), outHigh(outHigh), gamma(gamma), clampWhite(clampWhite) {
    connectInputs({input});
}

const char* BalanceFilter::name() const { return "balance"; }

bool BalanceFilter::isEquivalent(const FilterBase& other) const {
    if (!sameKind(other)) return false;
    const auto* that = dynamic_cast<const BalanceFilter*>(&other);
    return that && that->clampWhite == clampWhite && sameBits(that->inLow, inLow) &&
           sameBits(that->inHigh, inHigh) && sameBits(that->outLow, outLow) && sameBits(that->outHigh, outHigh) &&
           sameBits(that->gamma, gamma);
}

bool BalanceFilter::canProcessInPlace(int64_t) const { return true; }

void BalanceFilter::prepareDevice(Host::OFX::Host*, DeviceContext*, const PixelFormat&) {}

void BalanceFilter::renderBand(const Rect* band, int64_t threadTag) {
    switch (output->bitDepth) {
    case 8: balanceBand<uint8_t>(*this, *band, threadTag); break;
    case 16: balanceBand<uint16_t>(*this, *band, threadTag); break;
    case 32: balanceBand<float>(*this, *band, threadTag); break;
    // Other bit depths leave the band unwritten.
    default: break;
    }
}

void BalanceFilter::scaleAndOffset(float result[2]) const {
    // Equal levels would divide by zero: a steep ramp stands in for the step.
    float s = inLow == inHigh ? 1e38f : (outHigh - outLow) / (inHigh - inLow);
    // The cap at 255 also turns the 1e38 of equal levels into 255. Example: in 0.1..0.9 and out
    // 0..1 give a scale of 1.25 and an offset of 0 - 0.1 * 1.25 = -0.125.
    s = 255.0f < s ? 255.0f : s;
    result[0] = s;
    // While s is uncapped, inLow * s + offset equals outLow, so inLow maps exactly onto outLow.
    result[1] = outLow - inLow * s;
}

void BalanceFilter::renderDevice(Host::OFX::Host*, DeviceImage* output, const uint64_t* inputs, uint64_t) {
    ProgramParam params[4];
    const bool withGamma = deviceProgramParams(params);
    runNodeProgram(*this, withGamma ? auxProgram : program, output, inputs, 1, params);
}

bool BalanceFilter::deviceProgramParams(ProgramParam params[4]) const {
    float so[2];
    scaleAndOffset(so);
    // The fourth value is alpha: scale 1 and offset 0 leave it unchanged.
    params[0] = floatParam("scale", 4, so[0], so[0], so[0], 1.0f);
    params[1] = floatParam("offset", 4, so[1], so[1], so[1], 0.0f);
    // Written as a negation, so a NaN gamma also takes the gamma program.
    const bool withGamma = !(gamma == 1.0f);
    params[2] = withGamma ? floatParam("gamma", 1, balancePower(gamma)) : ProgramParam{};
    params[3] = ProgramParam{};
    return withGamma;
}

// Example: a gamma of 2.2 gives a power of about 0.4545; zero, negative and NaN gammas all fail
// the comparison.
float balancePower(float gamma) { return 0.001f < gamma ? 1.0f / gamma : 999.99994f; }

}  // namespace ZQ::Image

/*
 * Shared part of the blur nodes: reads two sigmas and a threshold from a three-float settings
 * array, compares nodes by every setting, and asks for each request widened by each axis's blur
 * reach and clipped to the input's region of definition. The device render runs auxProgram
 * horizontally into a scratch image spanning the output's columns and the rows the vertical pass
 * reads, then the node's program vertically from that scratch into the output. prepareDevice sets
 * linearSampling, which kernelSetupParams reads when it sums the weights.
 */
#include "image/blur/BlurFilterBase.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "host/Exception.h"
#include "image/DevicePrograms.h"
#include "image/ScopedDeviceImage.h"
#include "image/blur/BlurReach.h"

namespace ZQ::Image {
namespace {

// Carries a float's exact bit pattern in a ProgramParam's uint32 slots; memcpy reinterprets it
// without breaking aliasing rules.
uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

BlurFilterBase::BlurFilterBase(FilterBase* input, const float* settings, int32_t orderX, int32_t orderY)
    : sigmaX(settings[0]), sigmaY(settings[1]), threshold(settings[2]), orderX(orderX), orderY(orderY) {
    connectInputs({input});
}

bool BlurFilterBase::isEquivalent(const FilterBase& other) const {
    if (!sameKind(other)) return false;
    const auto* blur = dynamic_cast<const BlurFilterBase*>(&other);
    return blur && blur->sigmaX == sigmaX && blur->sigmaY == sigmaY && blur->threshold == threshold &&
           blur->orderX == orderX && blur->orderY == orderY && blur->useThreshold == useThreshold;
}

// An unbounded side yields the other; otherwise the two are intersected, e.g. a grown request
// {-3,-3,13,13} against a region of {0,0,100,100} gives {0,0,13,13}.
Rect BlurFilterBase::inputRegion(const Rect& rect, int64_t) const {
    Rect r = rect;
    if (!isUnbounded(r)) r = grownRect(r, blurReach(sigmaX), blurReach(sigmaY));
    const Rect rod = inputs.empty() ? unboundedRect() : inputs[0]->regionOfDefinition();
    if (isUnbounded(rod)) return r;
    if (isUnbounded(r)) return rod;
    return Rect{r.x1 > rod.x1 ? r.x1 : rod.x1, r.y1 > rod.y1 ? r.y1 : rod.y1, r.x2 < rod.x2 ? r.x2 : rod.x2,
                r.y2 < rod.y2 ? r.y2 : rod.y2};
}

void BlurFilterBase::prepareDevice(Host::OFX::Host*, DeviceContext* context, const PixelFormat& format) {
    // Any component type other than 8-bit, 16-bit and half takes the last code.
    const int32_t code = format.componentType == ComponentUnsignedByte ? 1009
                         : format.componentType == ComponentUnsigned16 ? 1010
                         : format.componentType == ComponentHalf       ? 1011
                                                                       : 1012;
    const DeviceCallbacks* table = context ? context->callbacks : nullptr;
    // Without a context, a callback table or a query callback, linear sampling is turned off; only
    // a positive answer turns it on.
    linearSampling = table && table->query && table->query(context->device, context->context, code, 0, 0) > 0;
}

void BlurFilterBase::renderDevice(Host::OFX::Host*, DeviceImage* output, const uint64_t* inputs, uint64_t) {
    DeviceContext* context = output->context;
    if (!context || !context->callbacks) throw Exception("No device for the output", nameString());
    const DeviceCallbacks* table = context->callbacks;
    // The input rows the vertical pass reads, over the output's columns: the
    // rows this blur asked of its input.
    const Rect read = inputRegion(output->bounds, 0);
    DeviceImage intermediate;
    intermediate.context = context;
    // The output's columns but the rows the vertical pass reads, so that pass has its full reach
    // above and below.
    intermediate.bounds = Rect{output->bounds.x1, read.y1, output->bounds.x2, read.y2};
    intermediate.format = output->format;
    ScopedDeviceImage scratch(table, context->device, context->context);
    scratch.handle =
        table->createImage(context->device, context->context, &intermediate.bounds, &intermediate.format, 2);
    intermediate.handle = scratch.handle;

    ProgramParam params[4];
    kernelSetupParams(params, sigmaX);
    // The horizontal pass reads only the first input.
    runNodeProgram(*this, auxProgram, &intermediate, inputs, 1, params);

    kernelSetupParams(params, sigmaY);
    // With a threshold, slot 2 carries "thresh" in place of the end marker and slot 3 ends the
    // list; the vertical pass then also gets the original input as a second source.
    if (useThreshold) {
        params[2] = ProgramParam{"thresh", 1, {bitsOf(threshold), 0, 0, 0}};
        params[3] = ProgramParam{};
    }
    const uint64_t sources[2] = {scratch.handle, inputs[0]};
    runNodeProgram(*this, program, output, sources, useThreshold ? 2 : 1, params);
}

uint64_t BlurFilterBase::scratchBytes(DeviceContext*, const Rect& rect, const PixelFormat& format) const {
    return imageBytes(format.components, format.componentType, rect);
}

void BlurFilterBase::kernelSetupParams(ProgramParam params[3], float sigma) const {
    // Sigma is floored at 0.001 so the divisions stay finite; support is 0 when taps is not
    // positive or is NaN, and capped at INT32_MAX. For sigma 1: taps 3, support 3, w0 about 0.399,
    // b about 0.607, c about 0.368.
    const float s = 0.001f > sigma ? 0.001f : sigma;
    const float taps = std::ceil(3.0f * s);
    const int32_t support = !(taps > 0) ? 0 : taps >= 2147483648.0f ? INT32_MAX : int32_t(taps);
    const float w0 = 1.0f / (2.5066283f * s);
    const float b = std::exp(-0.5f / (s * s));
    const float c = b * b;

    // w(k+1) = w(k) e(k), e(k+1) = e(k) c: w(k) = w0 b^(k*k).
    float sum = w0, w = w0, e = b;
    const auto next = [&] {
        w = w * e;
        e = e * c;
    };
    if (linearSampling) {
        // Weights that reached 0 add nothing more.
        for (int64_t j = 1; j < support && w != 0; j += 2) {
            const float before = w;  // w(j-1)
            next();
            sum += 2.0f * (before + w);
            next();
        }
    } else {
        for (int64_t k = 0; k <= int64_t(support) - 2 && w != 0; ++k) {
            sum += 2.0f * w;
            next();
        }
    }

    params[0] = ProgramParam{"support", 5, {uint32_t(support), 0, 0, 0}};
    // 1/sum is the reciprocal of the weight total formed above; the empty third entry ends the
    // list.
    params[1] = ProgramParam{"ksetup", 4, {bitsOf(w0), bitsOf(b), bitsOf(c), bitsOf(1.0f / sum)}};
    params[2] = ProgramParam{};
}

}  // namespace ZQ::Image

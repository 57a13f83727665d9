// Is identity, region of definition and regions of interest.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/Exception.h"
#include "host/ofx/ActionArgs.h"
#include "host/ofx/ClipRecords.h"
#include "host/ofx/Host.h"
#include "host/ofx/OfxNames.h"
#include "host/ofx/Parameters.h"
#include "host/ofx/Regions.h"

namespace ZQ::Host::OFX {
namespace {

// Writes one string at index 0 of the out arguments and throws Error on any non-OK status, while
// the actions return the clip lookup statuses instead.
void setOut(const Host& host, const char* name, const char* value) {
    const OfxStatus status = host.propertySuite->propSetString(host.outArgs, name, 0, value);
    if (status != kOfxStatOK) throw Error(status);
}

// The host takes a rectangle as four doubles in x1, y1, x2, y2 order, so the corners go into one
// array and are set in a single N-value call.
void setRegion(const Host& host, const std::string& name, const OfxRectD& region) {
    const double values[4] = {region.x1, region.y1, region.x2, region.y2};
    const OfxStatus status = host.propertySuite->propSetDoubleN(host.outArgs, name.c_str(), 4, values);
    if (status != kOfxStatOK) throw Error(status);
}

}  // namespace

// Answers which input the host may pass through unchanged: the Source, the input named by a
// record, or the default reply when the effect must render.
OfxStatus Host::isIdentityAction() {
    std::unique_ptr<Parameters> params(createParameters());
    describeParameters(*params);
    const double time = currentTime();
    const Rect window = renderWindow(*this);
    const bool general = generalContext();

    OfxImageClipHandle source = nullptr;
    OfxPropertySetHandle sourceProperties = nullptr;
    const OfxStatus status = imageEffectSuite->clipGetHandle(effect, "Source", &source, &sourceProperties);
    if (status != kOfxStatOK) return status;
    // In the general context an unconnected Source is named as the identity input without asking
    // the effect.
    if (general && !clipConnected(*this, sourceProperties)) {
        setOut(*this, kOfxPropName, "Source");
        return kOfxStatOK;
    }

    const Rect sourceRod = clipRegionOr(*this, source, time, window);
    // A negative k means the effect renders, and 0 means the Source. A k of 1 or more is used
    // directly as an index into params->records.
    const int k = isIdentity(params.get(), window, sourceRod);
    if (k < 0) return kOfxStatReplyDefault;
    // Outside the general context there are no extra clips, so any non-negative k answers the
    // Source.
    if (k == 0 || !general) {
        setOut(*this, kOfxPropName, "Source");
        return kOfxStatOK;
    }
    // An index past the records names no input.
    if (static_cast<size_t>(k) >= params->records.size()) throw std::invalid_argument("Invalid layer");
    setOut(*this, kOfxPropName, ofxParamName(paramDescriptors, params->records[k]).c_str());
    return kOfxStatOK;
}

// The output's region of definition is the Source's at the current time. Any suite failure is
// returned unchanged.
OfxStatus Host::getRegionOfDefinition() {
    const double time = currentTime();
    OfxImageClipHandle source = nullptr;
    OfxStatus status = imageEffectSuite->clipGetHandle(effect, "Source", &source, nullptr);
    if (status != kOfxStatOK) return status;
    OfxRectD rod{0.0, 0.0, 0.0, 0.0};
    status = imageEffectSuite->clipGetRegionOfDefinition(source, time, &rod);
    if (status != kOfxStatOK) return status;
    setRegion(*this, kOfxImageEffectPropRegionOfDefinition, rod);
    return kOfxStatOK;
}

// Sets one region-of-interest property per input. The Source's comes from the effect's answer for
// the requested output region. In the general context one more is set for each extra clip the
// effect asked for.
OfxStatus Host::getRegionsOfInterest() {
    std::unique_ptr<Parameters> params(createParameters());
    describeParameters(*params);
    const bool general = generalContext();
    const double time = currentTime();
    const Rect outputRect = requestedRegion(*this);

    OfxImageClipHandle source = nullptr;
    OfxStatus status = imageEffectSuite->clipGetHandle(effect, "Source", &source, nullptr);
    if (status != kOfxStatOK) return status;
    const Rect sourceRod = clipRegion(*this, source, time);

    std::vector<RegionRequest> requests;
    const Rect roi = inputRegionOfInterest(params.get(), &outputRect, &sourceRod, &requests);
    // regionOfInterestWithin keeps the answer inside the Source's definition and never empty, so
    // the host always fetches at least one pixel.
    setRegion(*this, std::string(kOfxImageClipPropRoIPrefix) + "Source", toRectD(regionOfInterestWithin(roi, sourceRod)));

    if (!general) return kOfxStatOK;
    for (const RegionRequest& request : requests) {
        if (request.clip == 0) continue;  // the Source's region is the answer above
        // clipRecordIndex turns the request's clip number into the index of the record that names
        // that clip.
        const auto k = clipRecordIndex(*params, static_cast<uint64_t>(request.clip));
        const std::string name = ofxParamName(paramDescriptors, params->records[k]);
        OfxImageClipHandle clip = nullptr;
        status = imageEffectSuite->clipGetHandle(effect, name.c_str(), &clip, nullptr);
        // A clip that cannot be looked up ends the action with its status, and properties already
        // written stay set.
        if (status != kOfxStatOK) return status;
        const Rect rod = clipRegion(*this, clip, time);
        setRegion(*this, kOfxImageClipPropRoIPrefix + name, toRectD(regionOfInterestWithin(request.rect, rod)));
    }
    return kOfxStatOK;
}

}  // namespace ZQ::Host::OFX

// Time domain, frames needed, clip preferences and instance changes.
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/Exception.h"
#include "host/ofx/ActionArgs.h"
#include "host/ofx/ClipRecords.h"
#include "host/ofx/Host.h"
#include "host/ofx/OfxNames.h"
#include "host/ofx/Parameters.h"
#include "host/ofx/PropertySetter.h"

namespace ZQ::Host::OFX {

// Failing to get the effect's property set throws, while a context that cannot be read is simply
// answered as not general.
bool Host::generalContext() const {
    OfxPropertySetHandle properties = nullptr;
    const OfxStatus status = imageEffectSuite->getPropertySet(effect, &properties);
    if (status != kOfxStatOK) throw Error(status);
    return namesGeneralContext(properties);
}

// A failed read or a null string gives false.
bool Host::namesGeneralContext(OfxPropertySetHandle properties) const {
    char* context = nullptr;
    return propertySuite->propGetString(properties, kOfxImageEffectPropContext, 0, &context) == kOfxStatOK &&
           context && std::string(context) == kOfxImageEffectContextGeneral;
}

// Reports the Source clip's frame range as the effect's time domain.
OfxStatus Host::getTimeDomain() {
    OfxImageClipHandle clip = nullptr;
    const OfxStatus status = imageEffectSuite->clipGetHandle(effect, "Source", &clip, nullptr);
    if (status != kOfxStatOK) return status;
    OfxPropertySetHandle properties = nullptr;
    double range[2] = {0.0, 0.0};
    // Without the Source's range the host's own default is the honest answer.
    if (imageEffectSuite->clipGetPropertySet(clip, &properties) != kOfxStatOK ||
        propertySuite->propGetDoubleN(properties, kOfxImageEffectPropFrameRange, 2, range) != kOfxStatOK)
        return kOfxStatReplyDefault;
    propertySuite->propSetDoubleN(outArgs, kOfxImageEffectPropFrameRange, 2, range);
    return kOfxStatOK;
}

namespace {

// Runs of consecutive frames as (first, last) pairs, in the order given.
std::vector<double> frameRanges(const std::vector<double>& times) {
    // A run ends where the next time differs from the previous one by other than 1, within 0.0001.
    // The loop goes one past the end so that the last run is always closed. For example, {5, 6, 7,
    // 3} gives {5, 7, 3, 3}, and an empty list gives no pairs.
    std::vector<double> ranges;
    size_t start = 0;
    for (size_t i = 1; i <= times.size(); ++i) {
        if (i < times.size() && !(std::fabs(times[i] - times[i - 1] - 1.0) > 0.0001)) continue;
        ranges.push_back(times[start]);
        ranges.push_back(times[i - 1]);
        start = i;
    }
    return ranges;
}

}  // namespace

// Only effects that want temporal clip access answer; the others leave the choice to the host.
OfxStatus Host::getFramesNeeded() {
    if (!wantsTemporalClipAccess()) return kOfxStatReplyDefault;
    std::unique_ptr<Parameters> params(createParameters());
    describeParameters(*params);
    const bool general = generalContext();
    const double time = currentTime();

    OfxImageClipHandle clip = nullptr;
    OfxStatus status = imageEffectSuite->clipGetHandle(effect, "Source", &clip, nullptr);
    if (status != kOfxStatOK) return status;
    const Rect sourceRod = clipRegion(*this, clip, time);

    std::vector<RegionRequest> requests;
    // The Source's region of definition is passed as both the output region and the source region,
    // so the effect states what it needs for a whole frame.
    inputRegionOfInterest(params.get(), &sourceRod, &sourceRod, &requests);
    std::vector<FrameRequest> frames;
    toFrameRequests(params.get(), requests, frames);

    // Keyed by clip name; std::map writes the properties in name order.
    std::map<std::string, std::vector<double>> lists;
    // The current frame is always listed first for the Source, even when no request names the
    // Source.
    lists["Source"].push_back(time);
    for (const FrameRequest& frame : frames) {
        const double t = time + frame.timeOffset;
        if (frame.clip == 0) {
            lists["Source"].push_back(t);
        } else if (general) {
            const auto& record = params->records[clipRecordIndex(*params, static_cast<uint64_t>(frame.clip))];
            lists[ofxParamName(paramDescriptors, record)].push_back(t);
        }
    }

    // Times are neither sorted nor deduplicated. For example, offsets -1 and +1 at time 10 give
    // Source times {10, 9, 11}, and so the ranges {10, 10, 9, 9, 11, 11}.
    for (const auto& [name, times] : lists) {
        const std::vector<double> ranges = frameRanges(times);
        const std::string property = std::string(kOfxImageClipPropFrameRangePrefix) + name;
        status = propertySuite->propSetDoubleN(outArgs, property.c_str(), static_cast<int>(ranges.size()),
                                               ranges.data());
        if (status != kOfxStatOK) throw Error(status);
    }
    return kOfxStatOK;
}

// Passes the Source's unmapped components to the Output, and to each connected extra clip in the
// general context. The Source's depth is passed too when the host allows several depths.
OfxStatus Host::getClipPreferences() {
    const bool general = generalContext();
    std::unique_ptr<Parameters> params(createParameters());
    describeParameters(*params);

    PropertySetter source(propertySuite);
    OfxImageClipHandle clip = nullptr;
    const OfxStatus status = imageEffectSuite->clipGetHandle(effect, "Source", &clip, &source.handle);
    // Without the Source there is nothing to pass on, and no handle to read it through.
    if (status != kOfxStatOK || !source.handle) return status != kOfxStatOK ? status : kOfxStatFailed;

    // A host that does not say allows one depth for all clips.
    int multiple = 0;
    // A failed read counts as 0, so only a host that reports multiple depths gets depth
    // preferences.
    if (propertySuite->propGetInt(ofxHost->host, kOfxImageEffectPropMultipleClipDepths, 0, &multiple) != kOfxStatOK)
        multiple = 0;
    std::string depth;
    // The depth is read only when it will be written. getStringProperty throws if the Source lacks
    // either property.
    if (multiple != 0) depth = source.getStringProperty(kOfxImageClipPropUnmappedPixelDepth, 0);
    const std::string components = source.getStringProperty(kOfxImageClipPropUnmappedComponents, 0);

    // Writes the components preference for the named clip and, with multiple depths, its depth
    // preference.
    auto prefer = [&](const std::string& name) {
        propertySuite->propSetString(outArgs, (kOfxImageClipPropComponentsPrefix + name).c_str(), 0,
                                     components.c_str());
        if (multiple != 0)
            propertySuite->propSetString(outArgs, (kOfxImageClipPropDepthPrefix + name).c_str(), 0, depth.c_str());
    };
    prefer("Output");

    if (general) {
        for (const Param::ParamRecord& record : params->records) {
            if (record.type != Param::ParamTypeClip) continue;
            const std::string name = ofxParamName(paramDescriptors, record);
            OfxImageClipHandle extra = nullptr;
            OfxPropertySetHandle properties = nullptr;
            const OfxStatus found = imageEffectSuite->clipGetHandle(effect, name.c_str(), &extra, &properties);
            // Unlike the Source, an extra clip that cannot be looked up or read makes the action
            // throw instead of returning a status.
            if (found != kOfxStatOK || !properties) throw Error(found != kOfxStatOK ? found : kOfxStatFailed);
            int connected = 0;
            const OfxStatus read = propertySuite->propGetInt(properties, kOfxImageClipPropConnected, 0, &connected);
            if (read != kOfxStatOK) throw Error(read);
            // Unconnected clips get no preference.
            if (connected) prefer(name);
        }
    }
    // status can only be kOfxStatOK here, since every other value returned earlier.
    return status;
}

// Hands a user edit of a parameter or clip to the effect's paramChanged, using the first record
// whose host name matches. The call happens only when that record asks for change notices.
OfxStatus Host::instanceChanged() {
    PropertySetter in(propertySuite);
    in.handle = inArgs;
    // Changes that are not user edits get the default reply. getStringProperty throws if any of
    // these properties is missing.
    if (in.getStringProperty(kOfxPropChangeReason, 0) != kOfxChangeUserEdited) return kOfxStatReplyDefault;
    const std::string type = in.getStringProperty(kOfxPropType, 0);
    if (type != kOfxTypeClip && type != kOfxTypeParameter) return kOfxStatReplyDefault;
    const std::string name = in.getStringProperty(kOfxPropName, 0);

    std::unique_ptr<Parameters> params(createParameters());
    describeParameters(*params);
    const std::vector<Param::ParamRecord>& records = params->records;
    for (size_t i = 0; i < records.size(); ++i) {
        if (ofxParamName(paramDescriptors, records[i]) != name) continue;
        // A matching record without the flag ends the search; later records with the same name are
        // not tried.
        if (!(records[i].flags & Param::ParamFlagNotifyChange)) return kOfxStatReplyDefault;
        // The record's position in records is the index that paramChanged receives.
        paramChanged(params.get(), static_cast<int>(i));
        return kOfxStatOK;
    }
    return kOfxStatReplyDefault;
}

}  // namespace ZQ::Host::OFX

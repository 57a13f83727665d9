// A test effect with parameters, wrapped in the real entry points. Its
// records and capabilities are scripted through host properties named
// "StrobixTest.*", so one bundle serves every describe and instance test.
#include <stdexcept>
#include <string>
#include <vector>

#include "host/ofx/EntryPoints.h"
#include "host/param/Parameters.h"
#include "support/HostScript.h"
#include "support/SampleRecords.h"
#include "support/StubEffect.h"

namespace {

using namespace ZQ::Host::Param;

// Builds the records used when the scripted record set is "doubles": seven one-dimensional double
// records that differ in name and flags, then four 2D records that differ in flags and range.
std::vector<ParamRecord> doubleTypeRecords() {
    using support::doubleRecord;
    std::vector<ParamRecord> rs = {
        doubleRecord("Plain", 0, 0, 0, 0, 1, 0, 1),
        doubleRecord("Angle", 0, ParamFlagAngle | ParamFlagScale, 0, 0, 1, 0, 1),
        doubleRecord("Scale", 0, ParamFlagScale | ParamFlagTime, 0, 0, 1, 0, 1),
        doubleRecord("Time", 0, ParamFlagTime | ParamFlagX, 0, 0, 1, 0, 1),
        doubleRecord("AbsTime", 0, ParamFlagAbsoluteTime | ParamFlagY, 0, 0, 1, 0, 1),
        doubleRecord("X", 0, ParamFlagX | ParamFlagY, 0, 0, 1, 0, 1),
        doubleRecord("Y", 0, ParamFlagY, 0, 0, 1, 0, 1),
    };
    // Every 2D record made here shares the default (0.25, 0.75), which lies inside each range
    // passed below, from {0,0}–{1,1} to {0,0.5}–{1,1}.
    auto twoD = [](const char* name, uint32_t flags, Double2DValue min, Double2DValue max) {
        ParamRecord r = support::record(ParamTypeDouble2D, name, 0, flags);
        r.minimum.setDouble2D(min);
        r.maximum.setDouble2D(max);
        r.defaultValue.setDouble2D({0.25, 0.75});
        return r;
    };
    rs.push_back(twoD("NormAbs", ParamFlagScale, {0, 0}, {1, 1}));
    rs.push_back(twoD("Norm", ParamFlagScale, {0, 0}, {2, 1}));
    rs.push_back(twoD("XYAbs", 0, {0, 0}, {1, 1}));
    rs.push_back(twoD("XYRel", 0, {0, 0.5}, {1, 1}));
    return rs;
}

class ParamEffect : public support::StubEffect {
public:
    static constexpr const ZQ::Host::OFX::ParamDescriptor* paramDescriptorTable = support::kSampleDescriptors;

    void describeParameters(Params& params) override {
        // "none" returns before params.records is touched, "throw" makes describing fail with a
        // std::runtime_error, "doubles" picks the list above, and any other value gets the
        // representative sample records.
        const std::string set = script().string("StrobixTest.Records");
        if (set == "none") return;
        if (set == "throw") throw std::runtime_error("no records today");
        params.records = set == "doubles" ? doubleTypeRecords() : support::representativeRecords();
    }

    // A record is left out when its name appears in the scripted Hidden list; an empty list
    // describes every record.
    bool shouldDescribeParam(const ParamRecord& record) override {
        for (const std::string& hidden : script().strings("StrobixTest.Hidden"))
            if (hidden == record.name) return false;
        return true;
    }

    // The label is kept in label_ so the returned pointer outlives this call until the next call
    // overwrites it; an empty label yields null rather than an empty string.
    const char* pluginVersionLabel() override {
        label_ = script().string("StrobixTest.VersionLabel");
        return label_.empty() ? nullptr : label_.c_str();
    }
    // Copies at most four scripted numbers and leaves the other slots as the caller filled them:
    // {2, 1} sets only version[0] and version[1].
    void pluginVersion(int32_t version[4]) override {
        const std::vector<int> v = script().ints("StrobixTest.Version");
        for (size_t i = 0; i < v.size() && i < 4; ++i) version[i] = v[i];
    }
    bool supportsDeepColour() override { return script().integer("StrobixTest.DeepColour", 1) != 0; }
    bool wantsTemporalClipAccess() override { return script().integer("StrobixTest.Temporal", 0) != 0; }
    bool supportsAlphaComponents() override { return script().integer("StrobixTest.Alpha", 0) != 0; }
    bool clipSupportsAlpha(int clip) override {
        for (int n : script().ints("StrobixTest.ClipAlpha"))
            if (n == clip) return true;
        return false;
    }
    // Both OpenGL answers read the same property, so a script cannot ask for the suite without
    // also claiming OpenGL rendering.
    bool wantsOpenGLSuite() override { return script().integer("StrobixTest.OpenGL", 0) != 0; }
    bool supportsOpenGLRender() override { return script().integer("StrobixTest.OpenGL", 0) != 0; }

    // Appends one request per index that both lists have and keeps any frames already present:
    // clips {0, 1, 2} with offsets {-1, 1} add two requests.
    void toFrameRequests(Params*, const std::vector<ZQ::Host::OFX::RegionRequest>&,
                         std::vector<ZQ::Host::OFX::FrameRequest>& frames) override {
        const std::vector<int> clips = script().ints("StrobixTest.FrameClips");
        const std::vector<double> offsets = script().doubles("StrobixTest.FrameOffsets");
        for (size_t i = 0; i < clips.size() && i < offsets.size(); ++i) {
            ZQ::Host::OFX::FrameRequest frame;
            frame.clip = clips[i];
            frame.timeOffset = offsets[i];
            frames.push_back(frame);
        }
    }

    // The changed index is recorded first; then every scripted index is disabled on each change,
    // whichever record changed.
    void paramChanged(Params* params, int recordIndex) override {
        script().append("StrobixTest.Changed", recordIndex);
        for (int disabled : script().ints("StrobixTest.DisableOnChange")) params->setEnabled(false, disabled);
    }

private:
    // Builds a new HostScript from the property suite and host on each call; the effect keeps no
    // script state of its own.
    support::HostScript script() const { return {propertySuite, ofxHost->host}; }

    std::string label_;
};

constexpr OfxPlugin kRecord = ZQ::Host::OFX::pluginRecord<ParamEffect>("com.zentrolux.test.Params");

}  // namespace

// The index is ignored: every request returns the single record, cast to the non-const pointer the
// entry point returns.
STROBIX_EXPORT OfxPlugin* OfxGetPlugin(int) { return const_cast<OfxPlugin*>(&kRecord); }
STROBIX_EXPORT int OfxGetNumberOfPlugins() { return 1; }

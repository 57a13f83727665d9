// A test effect wrapped in the real entry points. Every action handler notes
// its name in the host property "StrobixTest.Ran" and then does what the host
// property "StrobixTest.Do" asks: open a progress bar, throw a kind of
// exception, or nothing.
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>

#include "host/ofx/EntryPoints.h"
#include "support/HostScript.h"
#include "support/StubEffect.h"

namespace {

class ProbeEffect : public support::StubEffect {
public:
// Each listed action becomes an override that passes its own name, as a string, to probe, so every
// action runs the same scripted behaviour.
#define PROBE(op) \
    OfxStatus op() override { return probe(#op); }
    PROBE(describe)
    PROBE(describeInContext)
    PROBE(load)
    PROBE(unload)
    PROBE(purgeCaches)
    PROBE(syncPrivateData)
    PROBE(createInstance)
    PROBE(destroyInstance)
    PROBE(isIdentityAction)
    PROBE(renderAction)
    PROBE(beginSequenceRender)
    PROBE(endSequenceRender)
    PROBE(getRegionOfDefinition)
    PROBE(getRegionsOfInterest)
    PROBE(getTimeDomain)
    PROBE(getFramesNeeded)
    PROBE(getClipPreferences)
    PROBE(instanceChanged)
    PROBE(beginInstanceChanged)
    PROBE(endInstanceChanged)
    PROBE(beginInstanceEdit)
    PROBE(endInstanceEdit)
    PROBE(openGLContextAttached)
    PROBE(openGLContextDetached)
#undef PROBE

private:
    OfxStatus probe(const char* operation) {
        const support::HostScript script{propertySuite, ofxHost->host};
        // The name is appended before anything can throw, so the run list shows each action that
        // was entered even when it then fails.
        script.append("StrobixTest.Ran", operation);

        const std::string what = script.string("StrobixTest.Do");
        // The argument is everything after the first colon, or empty when there is none: "error:5"
        // gives "5" and "exception:boom" gives "boom".
        const std::string arg = what.substr(what.find(':') == std::string::npos ? what.size() : what.find(':') + 1);
        // A request starting with "progress" opens a bar only when the host gave a progress suite,
        // and sets progressStarted; the checks below still run on the same text.
        if (what.rfind("progress", 0) == 0 && progressSuite) {
            progressSuite->progressStart(effect, "Probe");
            progressStarted = true;
        }
        // The checks run in this order and the first match throws, so one request raises one kind
        // of exception; when none matches the action returns kOfxStatOK.
        if (what.find("error:") != std::string::npos) throw ZQ::Host::OFX::Error(std::atoi(arg.c_str()));
        if (what.find("bad_alloc") != std::string::npos) throw std::bad_alloc();
        if (what.find("string:") != std::string::npos) throw arg;
        if (what.find("exception:") != std::string::npos) throw std::runtime_error(arg);
        if (what.find("int") != std::string::npos) throw 42;
        if (what.find("interrupted") != std::string::npos) throw ZQ::Interrupted();
        return kOfxStatOK;
    }
};

constexpr OfxPlugin kRecord = ZQ::Host::OFX::pluginRecord<ProbeEffect>("com.zentrolux.test.Probe");

}  // namespace

STROBIX_EXPORT OfxPlugin* OfxGetPlugin(int) { return const_cast<OfxPlugin*>(&kRecord); }
STROBIX_EXPORT int OfxGetNumberOfPlugins() { return 1; }

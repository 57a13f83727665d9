/*
 * Implements the shared part of the host adaptor. attach stores the action's handles, fetches the
 * host's suites and throws if a required one is missing; every query below uses those suites, so
 * attach must run first. The host's name is read again on each query and sorted into a host kind,
 * which decides a few host-specific choices. The rest supplies the default answers of the virtual
 * operations that effects override.
 */
#include "host/ofx/Host.h"

#include <cstring>

#include "host/Exception.h"
#include "host/ofx/OfxNames.h"

namespace ZQ::Host::OFX {

// mainEntry copies Effect::paramDescriptorTable into each object, so an effect that declares no
// table of its own gets this one-row table.
const ParamDescriptor Host::paramDescriptorTable[] = {{0, nullptr, nullptr, nullptr, nullptr}};

namespace {

// The name must be strictly longer than the prefix: prefix "ab" matches "abc" but not "ab".
bool longerAndStartsWith(const std::string& name, const char* prefix) {
    const size_t n = std::strlen(prefix);
    return name.size() > n && name.compare(0, n, prefix) == 0;
}

}  // namespace

HostKind hostKindFromName(const std::string& name) {
    // Exact names are tested before prefixes. An empty or unreadable name falls through to
    // HostKindOther.
    if (name == "Assimilator") return HostKindAssimilator;
    if (name == "com.sonycreativesoftware.vegas") return HostKindVegas;
    if (name == "uk.com.thefoundry.nuke") return HostKindNuke;
    if (name == "DaVinciResolve") return HostKindDaVinci;
    if (longerAndStartsWith(name, "uk.co.thefoundry.")) return HostKindNuke;
    if (longerAndStartsWith(name, "Nucoda")) return HostKindNucoda;
    if (longerAndStartsWith(name, "DaVinci")) return HostKindDaVinci;
    return HostKindOther;
}

Host::~Host() {
    // A progress run still open when the object dies is ended here, so the host is not left with
    // it.
    if (progressStarted && progressSuite) {
        progressSuite->progressEnd(effect);
        progressStarted = false;
    }
}

const void* Host::fetchSuite(const char* name, int version) const {
    // A host that never called setHost, or offers no fetch, has no suites.
    if (!ofxHost || !ofxHost->fetchSuite) return nullptr;
    return ofxHost->fetchSuite(ofxHost->host, name, version);
}

void Host::attach(OfxHost* host, OfxImageEffectHandle effectHandle, OfxPropertySetHandle in,
                  OfxPropertySetHandle out) {
    ofxHost = host;
    effect = effectHandle;
    inArgs = in;
    outArgs = out;

    imageEffectSuite = static_cast<const OfxImageEffectSuiteV1*>(fetchSuite(kOfxImageEffectSuite, 1));
    propertySuite = static_cast<const OfxPropertySuiteV1*>(fetchSuite(kOfxPropertySuite, 1));
    parameterSuite = static_cast<const OfxParameterSuiteV1*>(fetchSuite(kOfxParameterSuite, 1));
    memorySuite = static_cast<const OfxMemorySuiteV1*>(fetchSuite(kOfxMemorySuite, 1));
    multiThreadSuite = static_cast<const OfxMultiThreadSuiteV1*>(fetchSuite(kOfxMultiThreadSuite, 1));
    // Version 2 of the message suite is tried first; version 1 is fetched only when version 2 is
    // absent.
    messageSuiteV2 = static_cast<const OfxMessageSuiteV2*>(fetchSuite(kOfxMessageSuite, 2));
    // Both versions begin with the same message function.
    messageSuite = messageSuiteV2 ? reinterpret_cast<const OfxMessageSuiteV1*>(messageSuiteV2)
                                  : static_cast<const OfxMessageSuiteV1*>(fetchSuite(kOfxMessageSuite, 1));
    interactSuite = static_cast<const OfxInteractSuiteV1*>(fetchSuite(kOfxInteractSuite, 1));
    progressSuite = static_cast<const OfxProgressSuiteV1*>(fetchSuite(kOfxProgressSuite, 1));
    // The OpenGL suite is fetched only when the effect both wants it and allows it.
    if (wantsOpenGLSuite() && openGLSuiteAllowed())
        openGLRenderSuite = static_cast<const OfxImageEffectOpenGLRenderSuiteV1*>(
            fetchSuite(kOfxImageEffectOpenGLRenderSuite, 1));

    // Only these five suites are required; the message, interact, progress and OpenGL suites may
    // be null, and their users test them first.
    if (!imageEffectSuite || !propertySuite || !parameterSuite || !memorySuite || !multiThreadSuite)
        throw Error(kOfxStatErrMissingHostFeature);

    // The suite is kept only if the host's property reads exactly "true", so later code can test
    // openGLRenderSuite alone.
    if (openGLRenderSuite) {
        std::string supported;
        if (!hostString(kOfxImageEffectPropOpenGLRenderSupported, &supported)) supported = "false";
        if (supported != "true") openGLRenderSuite = nullptr;
    }
    const HostKind kind = hostKind();
    // For two host kinds the progress suite is dropped, so no progress calls reach those hosts.
    if (kind == HostKindAssimilator || kind == HostKindNuke) progressSuite = nullptr;
}

bool Host::hostString(const char* name, std::string* value) const {
    char* text = nullptr;
    // Reads index 0 of the host's own property set, not the in-arguments. A null string is stored
    // as an empty one.
    if (propertySuite->propGetString(ofxHost->host, name, 0, &text) != kOfxStatOK) return false;
    *value = text ? text : "";
    return true;
}

HostKind Host::hostKind() const {
    std::string name;
    // An unreadable name is treated as empty, which gives HostKindOther.
    if (!hostString(kOfxPropName, &name)) name.clear();
    return hostKindFromName(name);
}

double Host::currentTime() const {
    double time = 0.0;
    const OfxStatus status = propertySuite->propGetDouble(inArgs, kOfxPropTime, 0, &time);
    if (status != kOfxStatOK) throw Error(status);
    return time;
}

bool Host::wantsTexture(bool forceCpu, bool forceGl) const {
    // forceCpu outranks forceGl. Without the OpenGL suite no texture is ever used.
    if (forceCpu || !openGLRenderSuite) return false;
    if (forceGl) return true;
    int enabled = 0;
    // Otherwise the in-arguments decide; an unreadable OpenGL-enabled flag means no texture.
    return propertySuite->propGetInt(inArgs, kOfxImageEffectPropOpenGLEnabled, 0, &enabled) == kOfxStatOK &&
           enabled != 0;
}

bool Host::toleratesRegionFailure(OfxStatus status) const {
    // An unsupported query is tolerated on any host. Other failures are tolerated only on two host
    // kinds, found by asking for the host's name again.
    if (status == kOfxStatErrUnsupported) return true;
    const HostKind kind = hostKind();
    return kind == HostKindVegas || kind == HostKindNucoda;
}

// Each axis is read on its own and falls back to 1.0 when unreadable, so one axis can be scaled
// while the other stays at 1.
void Host::renderScale(float* x, float* y) const {
    double value = 1.0;
    *x = propertySuite->propGetDouble(inArgs, kOfxImageEffectPropRenderScale, 0, &value) == kOfxStatOK
             ? static_cast<float>(value) : 1.0f;
    value = 1.0;
    *y = propertySuite->propGetDouble(inArgs, kOfxImageEffectPropRenderScale, 1, &value) == kOfxStatOK
             ? static_cast<float>(value) : 1.0f;
}

// --- defaults of the virtual operations ---

void Host::showAbout() {}
bool Host::shouldDescribeParam(const Param::ParamRecord&) { return true; }
OfxStatus Host::load() { return kOfxStatOK; }
OfxStatus Host::unload() { return kOfxStatOK; }
OfxStatus Host::purgeCaches() { return kOfxStatOK; }
OfxStatus Host::syncPrivateData() { return kOfxStatOK; }
OfxStatus Host::createInstance() { return kOfxStatOK; }
OfxStatus Host::destroyInstance() { return kOfxStatOK; }
OfxStatus Host::beginSequenceRender() { return kOfxStatOK; }
OfxStatus Host::endSequenceRender() { return kOfxStatOK; }
OfxStatus Host::beginInstanceChanged() { return kOfxStatOK; }
OfxStatus Host::endInstanceChanged() { return kOfxStatOK; }
OfxStatus Host::beginInstanceEdit() { return kOfxStatOK; }
OfxStatus Host::endInstanceEdit() { return kOfxStatOK; }
// With no OpenGL work of its own, the effect answers with the default reply.
OfxStatus Host::openGLContextAttached() { return kOfxStatReplyDefault; }
OfxStatus Host::openGLContextDetached() { return kOfxStatOK; }
int Host::interactDescribe() { return kOfxStatOK; }
int Host::interactCreateInstance() { return kOfxStatOK; }
int Host::interactDestroyInstance() { return kOfxStatOK; }
int Host::interactDraw() { return kOfxStatOK; }
// The pen and key events reply with the default status: the effect leaves them to the host.
int Host::interactPenMotion() { return kOfxStatReplyDefault; }
int Host::interactPenDown() { return kOfxStatReplyDefault; }
int Host::interactPenUp() { return kOfxStatReplyDefault; }
int Host::interactKeyDown() { return kOfxStatReplyDefault; }
int Host::interactKeyUp() { return kOfxStatReplyDefault; }
int Host::interactKeyRepeat() { return kOfxStatReplyDefault; }
int Host::interactGainFocus() { return kOfxStatReplyDefault; }
int Host::interactLoseFocus() { return kOfxStatReplyDefault; }
void Host::beforeRender(Params*, const Rect&) {}
void Host::prepareRender(Params*, const Rect&) {}
void Host::reservedRenderHook() {}
// -1 is the default answer that the effect is not an identity.
int Host::isIdentity(Params*, const Rect&, const Rect&) { return -1; }
Image::Rect Host::reservedRegionHookA(Params*, const Rect* r) { return *r; }
// By default each input needs exactly the output rectangle, and no extra region requests are
// added.
Image::Rect Host::inputRegionOfInterest(Params*, const Rect* outputRect, const Rect*,
                                        std::vector<RegionRequest>*) {
    return *outputRect;
}
Image::Rect Host::reservedRegionHookB(Params*, const Rect* r) { return *r; }

void Host::toFrameRequests(Params*, const std::vector<RegionRequest>& regions,
                           std::vector<FrameRequest>& frames) {
    // Frames are appended, one per region, all at the current time; anything already in frames is
    // kept.
    for (const RegionRequest& region : regions) {
        FrameRequest frame;
        frame.clip = region.clip;
        frame.rect = region.rect;
        frame.timeOffset = 0.0;
        frames.push_back(frame);
    }
}

const char* Host::makerIdentifier() { return "com.zentrolux"; }
const char* Host::makerName() { return "Zentrolux"; }
const char* Host::pluginVersionLabel() { return nullptr; }
// Leaving the array at zeros makes describe set no version property.
void Host::pluginVersion(int32_t[4]) {}
bool Host::wantsOpenGLSuite() { return false; }
bool Host::supportsOpenGLRender() { return false; }
bool Host::openGLSuiteAllowed() { return true; }
bool Host::supportsDeepColour() { return true; }
bool Host::supportsAlphaComponents() { return false; }
// Unless an effect overrides it, every clip gives the effect-wide alpha answer.
bool Host::clipSupportsAlpha(int) { return supportsAlphaComponents(); }
bool Host::reservedCapabilityA() { return false; }
bool Host::reservedCapabilityB() { return false; }
bool Host::reservedCapabilityC() { return true; }
void Host::sizeHint(void*, int*, int*) {}
bool Host::wantsTemporalClipAccess() { return false; }
bool Host::reservedCapabilityD() { return false; }
void Host::paramChanged(Params*, int) {}

}  // namespace ZQ::Host::OFX

// A minimal plug-in for testing the test host through dlopen: it fetches
// suites, reports the host's name, defines clips and spreads work over threads.
#include <atomic>
#include <string>

#include "host/ofx/OfxNames.h"
#include "host/ofx/OfxSuites.h"

namespace {

// setHost stores this before any action; every suite fetch goes through it, so load must come
// after setHost.
OfxHost* gHost = nullptr;
const OfxPropertySuiteV1* gProps = nullptr;
const OfxImageEffectSuiteV1* gEffects = nullptr;
const OfxMemorySuiteV1* gMemory = nullptr;
const OfxMultiThreadSuiteV1* gThreads = nullptr;
const OfxMessageSuiteV2* gMessages = nullptr;

// Returns null when the host does not offer the suite at that version.
template <class Suite> const Suite* fetch(const char* name, int version) {
    return static_cast<const Suite*>(gHost->fetchSuite(gHost->host, name, version));
}

OfxStatus load() {
    gProps = fetch<OfxPropertySuiteV1>(kOfxPropertySuite, 1);
    gEffects = fetch<OfxImageEffectSuiteV1>(kOfxImageEffectSuite, 1);
    gMemory = fetch<OfxMemorySuiteV1>(kOfxMemorySuite, 1);
    gThreads = fetch<OfxMultiThreadSuiteV1>(kOfxMultiThreadSuite, 1);
    // The message suite is fetched but left out of the check below, so a host without it still
    // loads.
    gMessages = fetch<OfxMessageSuiteV2>(kOfxMessageSuite, 2);
    if (!gProps || !gEffects || !gMemory || !gThreads) return kOfxStatErrMissingHostFeature;
    char* name = nullptr;
    // The message is sent only when the message suite exists and the host name reads; the name
    // goes in through "%s", so a % in it is printed as is.
    if (gMessages && gProps->propGetString(gHost->host, kOfxPropName, 0, &name) == kOfxStatOK)
        gMessages->message(nullptr, kOfxMessageMessage, "", "%s", (std::string("loaded by ") + name).c_str());
    return kOfxStatOK;
}

OfxStatus describe(OfxImageEffectHandle effect) {
    OfxPropertySetHandle props = nullptr;
    // kOfxStatOK is 0, so any failing status is returned at once.
    if (OfxStatus s = gEffects->getPropertySet(effect, &props)) return s;
    gProps->propSetString(props, kOfxPropLabel, 0, "Fake");
    // Defines Source then Output, in that order, stopping at the first failing clip.
    for (const char* clip : {"Source", "Output"}) {
        OfxPropertySetHandle clipProps = nullptr;
        if (OfxStatus s = gEffects->clipDefine(effect, clip, &clipProps)) return s;
    }
    return kOfxStatOK;
}

// slots points into the block spread() allocates; spawned is atomic because several threads
// increment it at once.
struct Spread {
    int* slots;
    std::atomic<int> spawned{0};
};

// Slot i gets i+1, so after all calls the slots sum to n(n+1)/2: for 10 calls, 55. The thread
// count argument is ignored.
void spreadOne(unsigned index, unsigned, void* arg) {
    auto* spread = static_cast<Spread*>(arg);
    spread->slots[index] = static_cast<int>(index) + 1;
    // Counts only calls made on threads the suite reports as spawned.
    if (gThreads->multiThreadIsSpawnedThread()) ++spread->spawned;
}

// in: "count"; out: "sum" of 1..count as the threads wrote it, and "spawned".
OfxStatus spread(OfxPropertySetHandle in, OfxPropertySetHandle out) {
    int count = 0;
    if (OfxStatus s = gProps->propGetInt(in, "count", 0, &count)) return s;
    void* block = nullptr;
    if (OfxStatus s = gMemory->memoryAlloc(nullptr, sizeof(int) * static_cast<size_t>(count), &block))
        return s;
    Spread job{static_cast<int*>(block)};
    OfxStatus status = gThreads->multiThread(spreadOne, static_cast<unsigned>(count), &job);
    int sum = 0;
    // The slots are summed only when multiThread succeeded, so slots that may be unwritten are
    // never read.
    for (int i = 0; status == kOfxStatOK && i < count; ++i) sum += job.slots[i];
    // The block is freed on both the success and failure paths, which leaves the host's memory
    // tracker with no live blocks.
    gMemory->memoryFree(block);
    if (status != kOfxStatOK) return status;
    gProps->propSetInt(out, "sum", 0, sum);
    gProps->propSetInt(out, "spawned", 0, job.spawned.load());
    return kOfxStatOK;
}

OfxStatus mainEntry(const char* action, const void* handle, OfxPropertySetHandle in,
                    OfxPropertySetHandle out) {
    // Action names are compared by content, not by pointer.
    const std::string a = action;
    if (a == kOfxActionLoad) return load();
    if (a == kOfxActionDescribe) return describe(static_cast<OfxImageEffectHandle>(const_cast<void*>(handle)));
    if (a == "FakeActionSpread") return spread(in, out);
    // Any other action gets the default reply.
    return kOfxStatReplyDefault;
}

void setHost(OfxHost* host) { gHost = host; }

// Plug-in API, API version 1, identifier test.FakeFx, plug-in version 1.0, then the two entry
// points.
OfxPlugin gPlugin = {kOfxImageEffectPluginAPI, 1, "test.FakeFx", 1, 0, setHost, mainEntry};

}  // namespace

// The bundle holds a single plug-in.
extern "C" __attribute__((visibility("default"))) int OfxGetNumberOfPlugins() { return 1; }
extern "C" __attribute__((visibility("default"))) OfxPlugin* OfxGetPlugin(int nth) {
    // Any index but 0 gets null.
    return nth == 0 ? &gPlugin : nullptr;
}

// The host adaptor: one object per OpenFX action call, holding the host's
// suites and the action's arguments. It is also the base of the effect class:
// its virtual operations are the actions (with default handlers), the effect's
// hooks and its capabilities. The slot order of the operations is fixed.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "host/ofx/Messages.h"
#include "host/ofx/OfxSuites.h"
#include "host/ofx/ParamDescriptor.h"
#include "host/ofx/ProgressStage.h"
#include "host/ofx/Requests.h"
#include "image/Rect.h"

namespace ZQ::Host::Param {
struct ParamRecord;
class Parameters;
}  // namespace ZQ::Host::Param

namespace ZQ::Host::OFX {

class Parameters;
class ImageLayer;
class LayerSet;

enum HostKind {
    HostKindAssimilator = 0,
    HostKindVegas = 1,
    HostKindNuke = 2,
    HostKindNucoda = 3,
    HostKindDaVinci = 4,
    HostKindOther = 5,
};

// The host kind a name tells; the empty name is HostKindOther.
HostKind hostKindFromName(const std::string& name);

class Host {
public:
    using Params = Param::Parameters;
    using Rect = Image::Rect;

    // The effect's parameter table; an effect with parameters hides this.
    static const ParamDescriptor paramDescriptorTable[];

    Host() = default;
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Stores the arguments and fetches the suites; Error(4) when a mandatory
    // suite is missing.
    void attach(OfxHost* ofxHost, OfxImageEffectHandle effect, OfxPropertySetHandle inArgs,
                OfxPropertySetHandle outArgs);
    // Runs the handler of the named action; lets no exception out.
    OfxStatus dispatchAction(const char* action);

    HostKind hostKind() const;
    double currentTime() const;
    void renderScale(float* x, float* y) const;
    // The effect's context is the general one; an unreadable context is the
    // filter context, an unreadable effect property set throws Error.
    bool generalContext() const;
    // True when version 2 of the message suite is there and the host shows it.
    bool canUseHostMessages() const;
    // Through the host's message suite; the title is not sent. 0 without a suite.
    MessageReply showHostMessage(const char* text, const char* title, MessageFlags flags) const;
    // An image fetch gives a texture: the OpenGL suite is there and forced or
    // enabled for this action.
    bool wantsTexture(bool forceCpu, bool forceGl) const;
    // A failing clip region-of-definition query that a stand-in may replace:
    // status 5 anywhere, any status on hosts known to fail it.
    bool toleratesRegionFailure(OfxStatus status) const;

    // --- long work inside one action ---
    // threadTag is 0 inline and on the host's calling thread, non-zero on spawned ones.
    using ThreadJob = void (*)(uint32_t index, uint32_t count, int64_t threadTag, void* argument);
    // Runs job once on each of the host's threads, or once inline; 0 asks
    // threadCount, then the host. A worker's Error, or a worker running out of
    // memory or failing otherwise, is rethrown here after all have returned;
    // a stopped worker ends quietly.
    void runThreaded(ThreadJob job, void* argument, int64_t requestedCount);
    // Throws ZQ::Interrupted when the host asked to stop.
    void checkAbort(int64_t threadTag);
    // Folds done/total into the progress stages and tells the host; throws
    // ZQ::Interrupted when it asks to stop.
    void reportProgress(int64_t threadTag, uint64_t done, uint64_t total);

    // What runThreaded hands the host's threads.
    struct ThreadContext {
        ThreadJob job;
        void* argument;
        Host* host;
        std::atomic<int32_t> status{0};        // a worker's Error; the last one wins
        std::atomic<bool> failed{false};       // set by the first worker that failed otherwise
        std::exception_ptr failure;            // written only by that worker
    };
    static void threadTrampoline(unsigned int index, unsigned int count, void* context);

    // --- virtual operations, in slot order ---
    virtual void showAbout();
    virtual bool shouldDescribeParam(const Param::ParamRecord& record);
    virtual OfxStatus describe();
    virtual OfxStatus describeInContext();
    virtual OfxStatus load();
    virtual OfxStatus unload();
    virtual OfxStatus purgeCaches();
    virtual OfxStatus syncPrivateData();
    virtual OfxStatus createInstance();
    virtual OfxStatus destroyInstance();
    virtual OfxStatus isIdentityAction();
    virtual OfxStatus renderAction();
    virtual OfxStatus beginSequenceRender();
    virtual OfxStatus endSequenceRender();
    virtual OfxStatus getRegionOfDefinition();
    virtual OfxStatus getRegionsOfInterest();
    virtual OfxStatus getTimeDomain();
    virtual OfxStatus getFramesNeeded();
    virtual OfxStatus getClipPreferences();
    virtual OfxStatus instanceChanged();
    virtual OfxStatus beginInstanceChanged();
    virtual OfxStatus endInstanceChanged();
    virtual OfxStatus beginInstanceEdit();
    virtual OfxStatus endInstanceEdit();
    virtual OfxStatus openGLContextAttached();
    virtual OfxStatus openGLContextDetached();
    virtual int interactDescribe();
    virtual int interactCreateInstance();
    virtual int interactDestroyInstance();
    virtual int interactDraw();
    virtual int interactPenMotion();
    virtual int interactPenDown();
    virtual int interactPenUp();
    virtual int interactKeyDown();
    virtual int interactKeyUp();
    virtual int interactKeyRepeat();
    virtual int interactGainFocus();
    virtual int interactLoseFocus();
    virtual ~Host();
    virtual Parameters* createParameters();
    virtual Parameters* cloneParameters(const Parameters& other);
    virtual void describeParameters(Params& params) = 0;
    virtual void beforeRender(Params* params, const Rect& outputBounds);
    virtual void prepareRender(Params* params, const Rect& outputBounds);
    virtual void render(Params* params, ImageLayer* source, ImageLayer* output, ImageLayer* scratch,
                        ImageLayer** inputs, LayerSet* layers) = 0;
    virtual void renderLayers(Params* params, ImageLayer* source, ImageLayer* output, ImageLayer* scratch,
                              ImageLayer** inputs, LayerSet* layers);
    virtual void renderWithInputs(Params* params, ImageLayer* source, ImageLayer* output,
                                  ImageLayer* scratch, ImageLayer** inputs, LayerSet* layers);
    virtual void reservedRenderHook();
    virtual int isIdentity(Params* params, const Rect& renderWindow, const Rect& sourceRod);
    virtual Rect reservedRegionHookA(Params* params, const Rect* r);
    virtual Rect inputRegionOfInterest(Params* params, const Rect* outputRect, const Rect* sourceRod,
                                       std::vector<RegionRequest>* requests);
    virtual Rect reservedRegionHookB(Params* params, const Rect* r);
    virtual void toFrameRequests(Params* params, const std::vector<RegionRequest>& regions,
                                 std::vector<FrameRequest>& frames);
    virtual const char* makerIdentifier();
    virtual const char* makerName();
    virtual const char* pluginLabel() = 0;
    virtual const char* pluginDescription() = 0;
    virtual const char* pluginVersionLabel();
    virtual void pluginVersion(int32_t version[4]);
    virtual bool wantsOpenGLSuite();
    virtual bool supportsOpenGLRender();
    virtual bool openGLSuiteAllowed();
    virtual bool supportsDeepColour();
    virtual bool supportsAlphaComponents();
    virtual bool clipSupportsAlpha(int clip);
    virtual bool reservedCapabilityA();
    virtual bool reservedCapabilityB();
    virtual bool reservedCapabilityC();
    virtual void sizeHint(void* unused, int* width, int* height);
    virtual bool wantsTemporalClipAccess();
    virtual bool reservedCapabilityD();
    virtual void paramChanged(Params* params, int recordIndex);

    // --- fields, zero after construction ---
    OfxHost* ofxHost = nullptr;
    const OfxImageEffectSuiteV1* imageEffectSuite = nullptr;
    const OfxPropertySuiteV1* propertySuite = nullptr;
    const OfxParameterSuiteV1* parameterSuite = nullptr;
    const OfxMemorySuiteV1* memorySuite = nullptr;
    const OfxMultiThreadSuiteV1* multiThreadSuite = nullptr;
    const OfxMessageSuiteV1* messageSuite = nullptr;  // version 2 when the host has it, else 1
    const OfxMessageSuiteV2* messageSuiteV2 = nullptr;
    const OfxInteractSuiteV1* interactSuite = nullptr;
    const OfxProgressSuiteV1* progressSuite = nullptr;
    const OfxImageEffectOpenGLRenderSuiteV1* openGLRenderSuite = nullptr;
    OfxImageEffectHandle effect = nullptr;
    OfxPropertySetHandle inArgs = nullptr;
    OfxPropertySetHandle outArgs = nullptr;
    OfxParamSetHandle paramSet = nullptr;
    const ParamDescriptor* paramDescriptors = nullptr;
    int64_t threadCount = 0;              // 0: ask the host
    const char* progressLabel = nullptr;  // null: "Rendering..."
    bool progressStarted = false;
    std::atomic<bool> interrupted{false};  // sticky; read by worker threads
    ProgressStage progressStages[4];

private:
    const void* fetchSuite(const char* name, int version) const;
    // A string of the host's own property set; false when the read fails.
    bool hostString(const char* name, std::string* value) const;
    // The set's "OfxImageEffectPropContext" names the general context; unreadable is the filter context.
    bool namesGeneralContext(OfxPropertySetHandle properties) const;
    void postDispatchMessage(const char* type, const char* text) const;
    OfxStatus clearOutputWindow(double time, const Rect& window);
};

}  // namespace ZQ::Host::OFX

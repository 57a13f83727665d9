/*
 * Runs one decoded session against the plug-in through a fresh test host and records every broken
 * host expectation as a violation. The Run class calls actions in a fixed order: load, describe,
 * describe in context, clip setup and pre-create parameters, create instance, the session's own
 * actions, destroy, and unload. Every call goes through `act`. It accepts any status an injected
 * failure handed out during that call, and it compares image, memory, mutex and progress counters
 * against values taken before the call. A render poisons the Output first, then checks the window
 * pixel by pixel. Pixels that still look poisoned are settled by clean repeats over two other
 * poisons, and those repeats end the session.
 */
#include "tools/fuzz/SessionRun.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <set>
#include <sstream>

#include "host/ofx/OfxNames.h"
#include "tools/fuzz/SessionFrames.h"
#include "tools/testhost/Actions.h"
#include "tools/testhost/TestHost.h"

namespace fuzz {
namespace {

using testhost::Frame;
using testhost::PropertySet;

// Indexed by Action::param and by the first member of each paramsBeforeCreate pair; the decoder
// draws both as a byte % 4, so every index stays inside these four names.
const char* const kParamNames[] = {"quirkTime", "randomQuirk", "increaseQuirky", "unmasked"};

// What every action may answer, and what each adds. A status an injected
// failure handed the plug-in during the action may be passed back as well.
const std::set<OfxStatus> kAnyAction = {kOfxStatOK, kOfxStatFailed, kOfxStatErrFatal, kOfxStatErrUnknown,
                                        kOfxStatErrMemory};

// Copies the common set and adds the action's own extras; allowed({kOfxStatReplyDefault}) gives
// the five common statuses plus "default".
std::set<OfxStatus> allowed(std::initializer_list<OfxStatus> more) {
    std::set<OfxStatus> statuses = kAnyAction;
    statuses.insert(more);
    return statuses;
}

// Actions that may answer "default" and need no more checking than every action gets.
struct PlainAction {
    ActionKind kind;
    const char* name;
    const char* action;
};
// perform scans this table by kind after handling SetParam, SetAbort, SetDepth and Render itself,
// so a kind found in neither place calls nothing.
const PlainAction kPlainActions[] = {
    {ActionKind::IsIdentity, "is identity", kOfxImageEffectActionIsIdentity},
    {ActionKind::RegionOfDefinition, "region of definition", kOfxImageEffectActionGetRegionOfDefinition},
    {ActionKind::RegionsOfInterest, "regions of interest", kOfxImageEffectActionGetRegionsOfInterest},
    {ActionKind::ClipPreferences, "clip preferences", kOfxImageEffectActionGetClipPreferences},
    {ActionKind::BeginSequence, "begin sequence", kOfxImageEffectActionBeginSequenceRender},
    {ActionKind::EndSequence, "end sequence", kOfxImageEffectActionEndSequenceRender},
    {ActionKind::InstanceChanged, "instance changed", kOfxActionInstanceChanged},
    {ActionKind::PurgeCaches, "purge caches", kOfxActionPurgeCaches},
};

// Formats a rectangle for violation text, e.g. the window {0, 0, 16, 8} gives "(0, 0, 16, 8)".
std::string rect(const OfxRectI& r) {
    std::ostringstream out;
    out << "(" << r.x1 << ", " << r.y1 << ", " << r.x2 << ", " << r.y2 << ")";
    return out.str();
}

class Run {
public:
    // A Run holds references only, so the session, host, plug-in and result must outlive the call
    // to session().
    Run(const Session& s, testhost::TestHost& host, OfxPlugin& plugin, SessionResult& result)
        : s_(s), host_(host), plugin_(plugin), result_(result) {}

    void session() {
        // act is true only for a 0 answer, so a load that answers "default" or fails ends the
        // session here without unload; finish still counts leftover blocks and mutexes.
        if (!act("load", kOfxActionLoad, nullptr, nullptr, nullptr, allowed({kOfxStatReplyDefault, kOfxStatErrMissingHostFeature})))
            return finish(false);
        testhost::Effect& descriptor = host_.createEffect();
        const bool described = act("describe", kOfxActionDescribe, descriptor.handle(), nullptr, nullptr,
                                   allowed({kOfxStatReplyDefault, kOfxStatErrMissingHostFeature}));
        // Without a description there is no instance to make, but the plug-in was loaded, so
        // finish unloads it.
        if (!described) return finish(true);
        instance_ = &host_.createEffect(s_.context);
        PropertySet in;
        in.setString(kOfxImageEffectPropContext, s_.context);
        // The context comes from the session and may be one the plug-in rejects;
        // kOfxStatErrUnsupported is accepted for this call only.
        if (!act("describe in context", kOfxImageEffectActionDescribeInContext, instance_->handle(), &in, nullptr,
                 allowed({kOfxStatReplyDefault, kOfxStatErrMissingHostFeature, kOfxStatErrUnsupported})))
            return finish(true);
        // Both clips and any pre-create parameter values must be in place before create instance,
        // because the plug-in may read them while creating.
        setUpClip(instance_->defineClip("Source"), s_.source, true);
        setUpClip(instance_->defineClip("Output"), s_.output, false);
        for (const auto& p : s_.paramsBeforeCreate) setParam(p.first, p.second);
        if (!act("create instance", kOfxActionCreateInstance, instance_->handle(), nullptr, nullptr,
                 allowed({kOfxStatReplyDefault, kOfxStatErrMissingHostFeature})))
            return finish(true);
        // The baseline is taken once, after creation, and never moved, so every later action must
        // leave exactly as many blocks and mutexes live as creation did.
        blocks_ = liveBlocks();
        mutexes_ = liveMutexes();
        // perform answers false after a render whose clean repeats cleared the injected failures;
        // the remaining actions would then run under a different failure script.
        for (const Action& a : s_.actions)
            if (!perform(a)) break;
        blocks_ = mutexes_ = SIZE_MAX;  // destroying may give back what the instance held
        act("destroy instance", kOfxActionDestroyInstance, instance_->handle(), nullptr, nullptr, allowed({kOfxStatReplyDefault}));
        finish(true);
    }

private:
    void violation(const std::string& what) { result_.violations.push_back(what); }

    // loaded is false only when load itself did not answer 0; then no unload is sent, but leftover
    // blocks and mutexes are still reported.
    void finish(bool loaded) {
        if (loaded) {
            // Unload may free what load or describe allocated, so the per-action balance check is
            // switched off for it.
            blocks_ = mutexes_ = SIZE_MAX;
            act("unload", kOfxActionUnload, nullptr, nullptr, nullptr, allowed({kOfxStatReplyDefault}));
        }
        if (liveBlocks() != 0) violation(std::to_string(liveBlocks()) + " memory blocks still live at the end");
        if (liveMutexes() != 0) violation(std::to_string(liveMutexes()) + " mutexes still live at the end");
    }

    // Live, less those whose release the host failed.
    size_t liveBlocks() const { return host_.memory().liveBlocks() - host_.failures().failed("memoryFree"); }
    size_t liveMutexes() const { return host_.mutexes().live() - host_.failures().failed("mutexDestroy"); }

    // A name the instance lacks is skipped, and a value the parameter refuses is dropped, so
    // random indexes and values never abort the session.
    void setParam(int index, double value) {
        if (testhost::Param* p = instance_->params().param(kParamNames[index])) {
            try {
                p->setNumbers({value});
            } catch (const std::invalid_argument&) {
                // not a value this parameter's type holds
            }
        }
    }

    // Calls the action and checks what a host relies on afterwards; true when it answered 0.
    bool act(const std::string& name, const char* action, const void* handle, PropertySet* in, PropertySet* out,
             std::set<OfxStatus> statuses) {
        // One counter per injection, taken before the call, so that only failures that fire during
        // this call widen the accepted statuses.
        std::vector<unsigned> failedBefore;
        for (const Injection& j : s_.injections) failedBefore.push_back(host_.failures().failed(j.function));
        // Misuse counters only grow, so comparing them with these values flags misuses made during
        // this action alone.
        const size_t imageMisuses = host_.images().misuses(), memoryMisuses = host_.imageMemory().misuses(),
                     mutexMisuses = host_.mutexes().misuses(), handleMisuses = host_.failures().misuses();
        lastStatus_ = testhost::callAction(plugin_, action, handle, in, out);
        result_.answers.push_back({name, lastStatus_});
        for (size_t i = 0; i < s_.injections.size(); ++i)
            if (host_.failures().failed(s_.injections[i].function) != failedBefore[i]) statuses.insert(s_.injections[i].status);
        const std::string after = " after " + name;
        if (!statuses.count(lastStatus_)) violation("status " + std::to_string(lastStatus_) + after);
        // What the host failed to take back is the host's to keep, not a leak.
        const auto& f = host_.failures();
        // For example, two live images with one failed clipReleaseImage is a violation; one live
        // image with one failed release is not.
        if (host_.images().liveImages() > f.failed("clipReleaseImage"))
            violation(std::to_string(host_.images().liveImages()) + " images not released" + after);
        if (host_.images().misuses() != imageMisuses) violation("images released wrongly" + after);
        if (host_.imageMemory().liveHandles() > f.failed("imageMemoryFree")) violation("image memory not freed" + after);
        if (host_.imageMemory().lockedHandles() > f.failed("imageMemoryUnlock")) violation("image memory left locked" + after);
        if (host_.imageMemory().misuses() != memoryMisuses) violation("image memory misused" + after);
        if (host_.mutexes().misuses() != mutexMisuses) violation("mutexes misused" + after);
        if (host_.failures().misuses() != handleMisuses) violation("a null property set passed to the host" + after);
        // SIZE_MAX means no baseline: before create instance, and during destroy and unload, when
        // the count is expected to move.
        if (blocks_ != SIZE_MAX && liveBlocks() != blocks_)
            violation("memory blocks " + std::to_string(blocks_) + " before, " + std::to_string(liveBlocks()) + after);
        if (mutexes_ != SIZE_MAX && liveMutexes() != mutexes_)
            violation("mutexes " + std::to_string(mutexes_) + " before, " + std::to_string(liveMutexes()) + after);
        // Every progress the host started is ended, even by a call it failed.
        int started = 0;
        // Events and progressEnd calls are counted over the whole session, not this action, so an
        // unended progress keeps being reported after every later action.
        for (const testhost::ProgressEvent& e : host_.progress().events()) started += e.kind == testhost::ProgressEvent::Start;
        const int ended = int(host_.failures().calls("progressEnd"));
        if (started > ended) violation("progress started " + std::to_string(started - ended) + " more times than ended" + after);
        return lastStatus_ == kOfxStatOK;
    }

    // One property set carries every argument any action reads, so the same set serves each kind.
    // The frame range is the single frame at a.time, and the changed parameter for instance
    // changed is named by a.param.
    static void actionArgs(PropertySet& in, const Action& a) {
        in.setDouble(kOfxPropTime, a.time);
        in.setString("OfxImageEffectPropFieldToRender", kOfxFieldNone);
        in.setInts(kOfxImageEffectPropRenderWindow, {a.window.x1, a.window.y1, a.window.x2, a.window.y2});
        in.setDoubles(kOfxImageEffectPropRenderScale, {a.scaleX, a.scaleY});
        in.setDoubles(kOfxImageEffectPropRegionOfInterest, {a.region.x1, a.region.y1, a.region.x2, a.region.y2});
        in.setDoubles(kOfxImageEffectPropFrameRange, {a.time, a.time});
        in.setDouble("OfxImageEffectPropFrameStep", 1.0);
        in.setInt("OfxPropIsInteractive", 0);
        in.setString(kOfxPropType, kOfxTypeParameter);
        in.setString(kOfxPropName, kParamNames[a.param]);
        in.setString(kOfxPropChangeReason, kOfxChangeUserEdited);
    }

    // False ends the session's actions.
    bool perform(const Action& a) {
        PropertySet in, out;
        actionArgs(in, a);
        switch (a.kind) {
            case ActionKind::SetParam: setParam(a.param, a.value); return true;
            case ActionKind::SetAbort: host_.setAbort(a.abort); return true;
            // SetDepth reuses a.param as the depth selector, so its values 0 to 3 give byte,
            // short, float, and byte again.
            case ActionKind::SetDepth: setDepth(a.param); return true;
            case ActionKind::Render: return render(a, in);
            default: break;
        }
        for (const PlainAction& p : kPlainActions)
            if (p.kind == a.kind) act(p.name, p.action, instance_->handle(), &in, &out, allowed({kOfxStatReplyDefault}));
        return true;
    }

    // Starts from the session's plans, not the current clips, so depth changes never compound, and
    // the layout and content are rebuilt for the new depth.
    void setDepth(int which) {
        const char* depths[] = {kOfxBitDepthByte, kOfxBitDepthShort, kOfxBitDepthFloat};
        ClipPlan source = s_.source, output = s_.output;
        source.format.depth = output.format.depth = depths[which % 3];
        for (ClipPlan* c : {&source, &output}) {  // still aligned for the new channel size
            const size_t unit = size_t(channelBytes(c->format.depth));
            // Rounds down to whole channels, e.g. with float (4 bytes) a misalignment of 6 becomes
            // 4 and a padding of 10 becomes 8.
            c->layout.misalign -= c->layout.misalign % unit;
            c->layout.padding -= c->layout.padding % unit;
        }
        setUpClip(*instance_->clip("Source"), source, true);
        setUpClip(*instance_->clip("Output"), output, false);
    }

    // True when the host asked the plug-in to stop during the render: an abort value, an abort or
    // progress-update call it failed, or a "no" reply once updates reach progressReplyNoFrom. A
    // render may then leave its window partly unwritten.
    bool stopRequested(unsigned abortsBefore, unsigned updatesBefore) const {
        const auto& f = host_.failures();
        return host_.abortValue() != 0 || f.failed("abort") != abortsBefore || f.failed("progressUpdate") != updatesBefore ||
               (s_.progressReplyNoFrom != 0 && host_.progress().updates() >= s_.progressReplyNoFrom);
    }

    bool render(const Action& a, PropertySet& in) {
        // The Output may have no frame at this time; then only the status, accounting and Source
        // checks apply.
        Frame* frame = instance_->clip("Output")->frame(a.time);
        if (frame) poisonFrame(*frame, kSalt);
        Frame* source = instance_->clip("Source")->frame(a.time);
        const std::vector<uint8_t> sourceBefore = snapshot(source);
        // Failure counts before the render let stopRequested see only what happened during it.
        const unsigned aborts = host_.failures().failed("abort"), updates = host_.failures().failed("progressUpdate");
        PropertySet out;
        const std::string name = "render at time " + std::to_string(a.time) + " of window " + rect(a.window);
        const bool ok = act(name, kOfxImageEffectActionRender, instance_->handle(), &in, &out,
                            allowed({kOfxStatErrImageFormat}));
        if (snapshot(source) != sourceBefore) violation("the Source image changed in the " + name);
        if (!frame || !frame->data()) return true;

        // Whatever the answer, nothing outside the window is touched.
        const OfxRectI b = frame->bounds(), w = a.window;
        // suspects holds in-window pixels that still hold their poison, to be settled after the
        // render; outside counts written pixels beyond the window.
        std::vector<std::pair<int, int>> suspects;
        int outside = 0;
        for (int y = b.y1; y < b.y2; ++y)
            for (int x = b.x1; x < b.x2; ++x) {
                const bool inWindow = x >= w.x1 && x < w.x2 && y >= w.y1 && y < w.y2;
                const bool untouched = poisoned(*frame, x, y, kSalt);
                if (inWindow && untouched) suspects.push_back({x, y});
                // Only the first outside pixel is reported, so one bad render adds one violation,
                // not one per pixel.
                if (!inWindow && !untouched && ++outside == 1)
                    violation("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") outside the window written by " + name);
            }
        if (!paddingPoisoned(*frame, kSalt)) violation("row padding of the Output written by " + name);
        // A render that failed or was asked to stop may leave its window unfinished, so only
        // answered, unstopped renders count as pixel checks.
        if (!ok || stopRequested(aborts, updates)) return true;
        ++result_.pixelChecks;
        if (suspects.empty()) return true;

        // A pixel may hold its poison by chance: clean renders of the same
        // frame over other poisons tell which value belongs there.
        host_.failures().clear();
        host_.setAbort(0);
        host_.progress().setReplyNoFrom(0);
        // right[n] keeps the value of suspect n from the first repeat that wrote over its poison.
        std::vector<std::vector<uint8_t>> right(suspects.size());
        // A pixel whose correct value happens to equal one poison still differs from the other
        // two, so some repeat shows its real value unless the plug-in never writes it.
        for (int shift = 1; shift <= 2; ++shift) {
            poisonFrame(*frame, kSalt, shift);
            PropertySet again;
            // The repeat reuses the first render's arguments, so its window and time match.
            const OfxStatus clean = testhost::callAction(plugin_, kOfxImageEffectActionRender, instance_->handle(), &in, &again);
            if (clean != kOfxStatOK) {
                violation("a clean repeat of the " + name + " answered " + std::to_string(clean));
                return false;
            }
            for (size_t n = 0; n < suspects.size(); ++n) {
                const auto [x, y] = suspects[n];
                // Skips suspects already settled, and those still poisoned in this repeat, which
                // the other shift may settle.
                if (!right[n].empty() || poisoned(*frame, x, y, kSalt, shift)) continue;
                const auto* p = static_cast<const uint8_t*>(frame->pixel(x, y));
                right[n].assign(p, p + frame->bytesPerPixel());
            }
        }
        for (size_t n = 0; n < suspects.size(); ++n) {
            const auto [x, y] = suspects[n];
            // Unwritten three times, or the right value is not what the first render left.
            bool left = right[n].empty();
            // When the correct value equals the shift-0 poison byte for byte, the first render
            // wrote its poison by chance, and no violation is reported; any differing byte means
            // the first render left the pixel.
            for (size_t i = 0; !left && i < right[n].size(); ++i) left = right[n][i] != poisonByte(x, y, int(i), kSalt);
            if (left) {
                violation("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") left unwritten by " + name);
                // One unwritten pixel is reported per render.
                break;
            }
        }
        return false;  // the failure script is spent
    }

    static constexpr uint32_t kSalt = 0x5EED0001u;

    const Session& s_;
    testhost::TestHost& host_;
    OfxPlugin& plugin_;
    SessionResult& result_;
    // Null until describe in context; perform, setParam and setDepth run only after it is set.
    testhost::Effect* instance_ = nullptr;
    OfxStatus lastStatus_ = kOfxStatOK;
    // Live block and mutex counts after create instance, or SIZE_MAX while unchecked.
    size_t blocks_ = SIZE_MAX;
    size_t mutexes_ = SIZE_MAX;
};

}  // namespace

SessionRunner::SessionRunner(const std::string& bundleOrBinary) : bundles_(bundleOrBinary) {}

// Each session gets its own test host, so counters, failures and memory state never carry over
// between sessions.
SessionResult SessionRunner::run(const Session& s) {
    SessionResult result;
    testhost::TestHost host;
    if (s.hasHostName) host.setName(s.hostName);
    host.setFreshMemory(true);
    host.threading().setNumCPUs(s.cpus);
    host.threading().setCallerRunsIndexZero(s.callerRunsIndexZero);
    host.progress().setReplyNoFrom(s.progressReplyNoFrom);
    host.properties().setInt(kOfxImageEffectPropMultipleClipDepths, s.multipleClipDepths ? 1 : 0);
    for (const std::string& suite : s.withheldSuites) host.withhold(suite);
    // Injections are installed before the plug-in is bound, so their call counts include load.
    for (const Injection& j : s.injections) host.failures().inject(j.function, j.status, j.call, j.property, j.count);

    // The bundle copy is chosen by the session's ceiling, and its first plug-in is run.
    OfxPlugin& plugin = *bundles_.bundle(s.ceiling).plugin(0);
    testhost::setHost(plugin, host);
    // A throwing test host becomes a violation, so the result, answers and calls gathered so far
    // are still returned.
    try {
        Run(s, host, plugin, result).session();
    } catch (const std::exception& e) {
        result.violations.push_back(std::string("the test host threw: ") + e.what());
    }
    result.calls = host.failures().allCalls();
    return result;
}

}  // namespace fuzz

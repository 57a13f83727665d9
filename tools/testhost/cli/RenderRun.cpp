/*
 * Renders a range of frames of one picture through the first plug-in of a bundle, in the filter
 * context, and writes each frame as an image file. renderFrames reads the input image or builds
 * the test card, then a Session runs load, describe and describe in context, and undoes whatever
 * succeeded when it leaves scope. Both clips get one format and bounds, the picture goes into the
 * Source clip's frame, and parameters are set; only then is the instance made, clip preferences
 * asked and the sequence begun. A FrameWriter renders and saves each frame, and end sequence
 * render follows.
 */
#include "tools/testhost/cli/RenderRun.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "host/ofx/OfxNames.h"
#include "tools/testhost/Actions.h"
#include "tools/testhost/Bundle.h"
#include "tools/testhost/Status.h"
#include "tools/testhost/TestHost.h"
#include "tools/testhost/cli/ImageFiles.h"
#include "tools/testhost/cli/ParamValues.h"
#include "tools/testhost/cli/Report.h"
#include "tools/testhost/cli/TestCard.h"
#include "tools/testhost/cli/UsageError.h"

namespace cli {
namespace {

// OpenFX names our declarations do not carry.
constexpr char kFrameStep[] = "OfxImageEffectPropFrameStep";
constexpr char kIsInteractive[] = "OfxPropIsInteractive";
constexpr char kFieldToRender[] = "OfxImageEffectPropFieldToRender";

using Clock = std::chrono::steady_clock;

// Wall time on the steady clock, in milliseconds as a double, so that fractions survive into the
// "%.1f ms" progress lines.
double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Any value but 8 or 16 gives float, so 32 and also an unexpected value such as 10 become float;
// depthLabel uses the same test, so the printed label matches the clip's depth.
const char* ofxDepth(int bits) {
    return bits == 8 ? kOfxBitDepthByte : bits == 16 ? kOfxBitDepthShort : kOfxBitDepthFloat;
}
const char* depthLabel(int bits) { return bits == 8 ? "8-bit" : bits == 16 ? "16-bit" : "float"; }

// kOfxStatReplyDefault counts as success, since a plug-in may answer that an action is left to the
// host's default.
bool succeeded(OfxStatus status) { return status == kOfxStatOK || status == kOfxStatReplyDefault; }

// The plug-in's actions, closing what it opened however the run ends.
class Session {
public:
    // Both effects are references into the host, so the host must outlive the Session;
    // renderFrames declares the host first, so it is destroyed after the Session.
    Session(testhost::TestHost& host, const OfxPlugin& plugin)
        : host_(host), plugin_(plugin), descriptor_(host.createEffect()),
          effect_(host.createEffect(kOfxImageEffectContextFilter)) {}
    // Tears down in reverse order, the instance before unload, and only what succeeded. It uses
    // call, not step, so a failing teardown prints its messages but does not stop the other
    // action.
    ~Session() {
        if (instance_) call(kOfxActionDestroyInstance, effect_);
        if (loaded_) call(kOfxActionUnload, descriptor_);
    }
    // A copy would run the teardown twice.
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    testhost::Effect& effect() { return effect_; }

    // Load, describe, and describe in the filter context into the effect the
    // instance then uses, as its clips and parameters are the host's.
    bool describe() {
        // loaded_ is set before describe runs, so the destructor still unloads when describe or
        // describe in context fails.
        loaded_ = step(kOfxActionLoad, descriptor_);
        if (!loaded_ || !step(kOfxActionDescribe, descriptor_)) return false;
        testhost::PropertySet in;
        in.setString(kOfxImageEffectPropContext, kOfxImageEffectContextFilter);
        // Described in context on effect_, not descriptor_, because the instance later made on
        // effect_ uses the clips and parameters defined here.
        return step(kOfxImageEffectActionDescribeInContext, effect_, &in);
    }
    bool createInstance() {
        // Set only on success, so the destructor destroys only an instance that exists.
        instance_ = step(kOfxActionCreateInstance, effect_);
        return instance_;
    }

    // The status, after printing the messages the plug-in posted.
    OfxStatus call(const char* action, testhost::Effect& effect, testhost::PropertySet* in = nullptr,
                   testhost::PropertySet* out = nullptr) {
        // The status is returned unprinted, for the caller to judge; messages are printed and
        // cleared straight after, so they appear next to the action that posted them.
        const OfxStatus status = testhost::callAction(plugin_, action, effect, in, out);
        printMessages(host_);
        return status;
    }
    // An action the run cannot go on without; a failure is printed.
    bool step(const char* action, testhost::Effect& effect, testhost::PropertySet* in = nullptr) {
        // The output set is a scratch the plug-in may write into; the caller never sees it.
        testhost::PropertySet out;
        const OfxStatus status = testhost::callAction(plugin_, action, effect, in, &out);
        if (!succeeded(status)) std::printf("%s: %s\n", action, testhost::statusName(status).c_str());
        printMessages(host_);
        return succeeded(status);
    }

private:
    testhost::TestHost& host_;
    const OfxPlugin& plugin_;
    testhost::Effect& descriptor_;
    testhost::Effect& effect_;
    bool loaded_ = false;
    bool instance_ = false;
};

// Source and Output get the same connection, format and region, so the plug-in sees an output that
// matches its input; a 640x360 picture gives a region of definition of 0, 0, 640, 360. The
// unmapped depth and components repeat the mapped ones.
void prepareClip(testhost::Clip& clip, const RenderOptions& o, const testhost::ImageFormat& format, OfxRectI bounds) {
    testhost::PropertySet& p = clip.properties();
    p.setInt(kOfxImageClipPropConnected, 1);
    p.setString(kOfxImageEffectPropPixelDepth, format.depth);
    p.setString(kOfxImageEffectPropComponents, format.components);
    p.setString(kOfxImageEffectPropPreMultiplication, format.premultiplication);
    p.setString(kOfxImageClipPropUnmappedPixelDepth, format.depth);
    p.setString(kOfxImageClipPropUnmappedComponents, format.components);
    p.setDoubles(kOfxImageEffectPropRegionOfDefinition,
                 {double(bounds.x1), double(bounds.y1), double(bounds.x2), double(bounds.y2)});
    p.setDoubles(kOfxImageEffectPropFrameRange, {double(o.first), double(o.last)});
}

// Fills and returns the given set so it can be passed inline as &sequenceArgs(...); begin and end
// sequence render get the same values: the whole range, step 1, not interactive, full scale.
testhost::PropertySet& sequenceArgs(testhost::PropertySet& in, const RenderOptions& o) {
    in.setDoubles(kOfxImageEffectPropFrameRange, {double(o.first), double(o.last)});
    in.setDouble(kFrameStep, 1.0);
    in.setInt(kIsInteractive, 0);
    in.setDoubles(kOfxImageEffectPropRenderScale, {1.0, 1.0});
    return in;
}

// Writes the frame; the error text when it cannot, else empty.
std::string save(testhost::Frame& frame, const std::string& path) {
    // A bare file name such as "frame.0001.png" has an empty parent, so no directory is made.
    const std::filesystem::path directory = std::filesystem::path(path).parent_path();
    std::error_code error;
    // The error_code form does not throw, and a directory that already exists is not an error.
    if (!directory.empty()) std::filesystem::create_directories(directory, error);
    if (error) return "cannot make " + directory.string() + ": " + error.message();
    // Only ImageFileError becomes text here; other exceptions from writing leave render and
    // renderFrames.
    try {
        writeFrame(frame, path);
    } catch (const ImageFileError& e) {
        return e.what();
    }
    return {};
}

// One frame rendered into a fresh Output image and written, with its progress line.
struct FrameWriter {
    // Holds references, so the writer must not outlive the plug-in, effect and clip it was made
    // from.
    const OfxPlugin& plugin;
    testhost::Effect& effect;
    testhost::Clip& output;
    testhost::ImageFormat format;
    OfxRectI bounds;
    std::string pattern;
    // For a last frame of 120 this is 3, so frame 7 prints as "frame   7".
    int digits;  // of the last frame number, so the lines align

    // True only when the render returns kOfxStatOK and the file is written.
    bool render(int frame) const {
        // Zeroed, so a plug-in that leaves pixels alone shows it.
        testhost::Frame& pixels = output.setFrame(bounds, format);
        pixels.fill(0);
        testhost::PropertySet in;
        // The effect's time is the frame number, so frame 5 renders at time 5.0; the render window
        // is the whole frame.
        in.setDouble(kOfxPropTime, frame);
        in.setInts(kOfxImageEffectPropRenderWindow, {bounds.x1, bounds.y1, bounds.x2, bounds.y2});
        in.setDoubles(kOfxImageEffectPropRenderScale, {1.0, 1.0});
        in.setString(kFieldToRender, kOfxFieldNone);
        const Clock::time_point start = Clock::now();
        const OfxStatus status = testhost::callAction(plugin, kOfxImageEffectActionRender, effect, &in);
        const double renderTime = millisecondsSince(start);
        const std::string name = testhost::statusName(status);
        // Only kOfxStatOK is accepted here; unlike succeeded(), a kOfxStatReplyDefault answer to
        // render writes nothing and counts as a failed frame.
        if (status != kOfxStatOK) {
            std::printf("frame %*d  %s  nothing written  (render %.1f ms)\n", digits, frame, name.c_str(), renderTime);
            return false;
        }
        const std::string path = framePath(pattern, frame);
        const Clock::time_point writeStart = Clock::now();
        // The write time includes making the output directory.
        const std::string error = save(pixels, path);
        const double writeTime = millisecondsSince(writeStart);
        if (!error.empty()) {
            std::printf("frame %*d  %s  not written: %s  (render %.1f ms)\n", digits, frame, name.c_str(), error.c_str(),
                        renderTime);
            return false;
        }
        std::printf("frame %*d  %s  wrote %s  (render %.1f ms, write %.1f ms)\n", digits, frame, name.c_str(),
                    path.c_str(), renderTime, writeTime);
        return true;
    }
};

}  // namespace

int renderFrames(const RenderOptions& o) {
    // Stays 8 for the test card; readPicture replaces it with the input file's depth.
    int fileBits = 8;
    Picture picture;
    if (o.input.empty()) {
        picture = testCard(o.width, o.height);
    } else {
        try {
            picture = readPicture(o.input, &fileBits);
        } catch (const ImageFileError& e) {
            // Rethrown as UsageError, so the program exits with status 2 rather than 1.
            throw UsageError("cannot read " + o.input + ": " + e.what());
        }
    }
    // A depth of 0 means none was asked for.
    const int bits = o.depth ? o.depth : fileBits;
    // Checked on the first frame's name before any bundle loads, so an unwritable extension fails
    // without running the plug-in.
    if (!canWrite(framePath(o.output, o.first))) throw UsageError("no image format writes files named " + o.output);

    testhost::TestHost host;
    host.setName("com.zentrolux.strobix-host");
    testhost::Bundle bundle(o.bundle);
    // A bundle with no plug-ins exits with 1 rather than throwing.
    if (bundle.pluginCount() < 1) {
        std::printf("%s: no plug-ins\n", bundle.binaryPath().c_str());
        return 1;
    }
    const OfxPlugin& plugin = *bundle.plugin(0);
    std::printf("%s: frames %d-%d of %s, %dx%d RGBA %s\n", plugin.pluginIdentifier, o.first, o.last,
                o.input.empty() ? "the test card" : o.input.c_str(), picture.width, picture.height, depthLabel(bits));
    // The host is given to the plug-in before any action is called.
    testhost::setHost(plugin, host);
    Session session(host, plugin);
    // From here every return goes through the Session's destructor, which undoes the actions that
    // succeeded.
    if (!session.describe()) return 1;
    testhost::Effect& effect = session.effect();
    testhost::Clip* source = effect.clip("Source");
    testhost::Clip* output = effect.clip("Output");
    if (!source || !output) {
        std::printf("the plug-in has no Source and Output clips in the filter context\n");
        return 1;
    }
    // Parameters are set after describe in context defined them and before the instance exists;
    // setParam sees the effect's parameter set.
    for (const auto& [name, value] : o.params) setParam(effect.params(), name, value);

    const OfxRectI bounds{0, 0, picture.width, picture.height};
    const testhost::ImageFormat format{ofxDepth(bits), kOfxImageComponentRGBA, kOfxImageAlphaUnPremultiplied};
    prepareClip(*source, o, format, bounds);
    prepareClip(*output, o, format, bounds);
    // The Source frame is made with the clip format and filled from the picture; Output gets its
    // frame per render.
    copyToFrame(picture, source->setFrame(bounds, format));
    // The picture is not used after this, so its pixels are released.
    picture = Picture();  // the frame holds it now
    // Made only now, after clips and parameters are set, so the instance sees them.
    if (!session.createInstance()) return 1;
    // Asked as a host asks before rendering; this host keeps the depth it was given.
    testhost::PropertySet preferences;
    // Its status is ignored and the preferences are discarded.
    session.call(kOfxImageEffectActionGetClipPreferences, effect, nullptr, &preferences);
    testhost::PropertySet beginArgs;
    // A failed begin exits with 1, the Session still tearing down.
    if (!session.step(kOfxImageEffectActionBeginSequenceRender, effect, &sequenceArgs(beginArgs, o))) return 1;

    const FrameWriter writer{plugin, effect, *output, format, bounds, o.output, int(std::to_string(o.last).size())};
    int written = 0;
    // A failed frame does not stop the loop, so every frame in the range is tried.
    for (int frame = o.first; frame <= o.last; ++frame) {
        written += writer.render(frame) ? 1 : 0;
        printMessages(host);
        // Flushed each frame so progress shows at once when output is piped.
        std::fflush(stdout);
    }

    testhost::PropertySet endArgs;
    // End sequence render runs even when frames failed.
    const bool ended = session.step(kOfxImageEffectActionEndSequenceRender, effect, &sequenceArgs(endArgs, o));
    const int frames = o.last - o.first + 1;
    const std::filesystem::path directory = std::filesystem::path(framePath(o.output, o.first)).parent_path();
    std::printf("%d of %d frame%s written to %s\n", written, frames, frames == 1 ? "" : "s",
                directory.empty() ? "the current directory" : (directory.string() + "/").c_str());
    // 0 only when every frame was written and end sequence render succeeded.
    return written == frames && ended ? 0 : 1;
}

}  // namespace cli

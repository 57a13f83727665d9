// A test effect that copies the Source into the Output in row bands on the
// host's threads, wrapped in the real entry points. What it answers and does
// is scripted through host properties named "StrobixTest.*", and it notes
// what it received in "StrobixTest.Seen.*".
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/Exception.h"
#include "host/ofx/EntryPoints.h"
#include "host/ofx/ImageLayer.h"
#include "host/ofx/LayerSet.h"
#include "host/ofx/Regions.h"
#include "host/param/Parameters.h"
#include "support/HostScript.h"
#include "support/SampleRecords.h"
#include "support/StubEffect.h"

namespace {

using ZQ::Host::OFX::ImageLayer;
using ZQ::Host::OFX::LayerSet;
using ZQ::Host::OFX::RegionRequest;
using Rect = ZQ::Image::Rect;

// Address of pixel (x, y) in a layer whose data starts at its bounds' corner (x1, y1); bytes per
// pixel are bitDepth / 8 times components, so a 32-bit four-component pixel is 16 bytes, and
// offsets are widened to 64 bits before multiplying.
char* pixelAt(const ImageLayer& layer, int x, int y) {
    const int64_t pixel = layer.bitDepth / 8 * layer.components;
    return static_cast<char*>(layer.data) + int64_t(y - layer.bounds.y1) * layer.rowBytes +
           int64_t(x - layer.bounds.x1) * pixel;
}

// Everything one band needs, shared by every band; copyBand only reads it, so the host's threads
// can use it at once.
struct CopyJob {
    ZQ::Host::OFX::Host* host;
    const ImageLayer* source;
    ImageLayer* output;
    Rect area;             // output ∩ source: copied; the rest of the output is zeroed
    std::string failure;   // "", "badalloc", "error", "runtime": thrown by band 1 (or 0 alone)
    bool checkAbort;
};

void copyBand(uint32_t index, uint32_t count, int64_t tag, void* argument) {
    CopyJob& job = *static_cast<CopyJob*>(argument);
    const ImageLayer& out = *job.output;
    const int64_t height = int64_t(out.bounds.y2) - out.bounds.y1;
    // Band index takes rows from y1 + index·h/count up to y1 + (index+1)·h/count, so bands tile
    // the output with no gap or overlap: with h = 10 and three bands the rows past y1 are 0–3, 3–6
    // and 6–10.
    const int32_t y1 = int32_t(out.bounds.y1 + int64_t(index) * height / count);
    const int32_t y2 = int32_t(out.bounds.y1 + int64_t(index + 1) * height / count);
    // The scripted failure is thrown before band 1 writes any row, or band 0 when it is the only
    // band.
    if (index == (count > 1 ? 1u : 0u)) {
        if (job.failure == "badalloc") throw std::bad_alloc();
        if (job.failure == "error") throw ZQ::Host::OFX::Error(kOfxStatErrValue);
        if (job.failure == "runtime") throw std::runtime_error("band failed");
    }
    const int64_t pixel = out.bitDepth / 8 * out.components;
    const int64_t width = int64_t(out.bounds.x2) - out.bounds.x1;
    for (int32_t y = y1; y < y2; ++y) {
        char* row = pixelAt(out, out.bounds.x1, y);
        // Rows inside the area get zeros left of it, the source copy across it and zeros right of
        // it; other rows, and every row when the area is empty, are zeroed whole.
        if (y >= job.area.y1 && y < job.area.y2 && job.area.x1 < job.area.x2) {
            std::memset(row, 0, size_t((job.area.x1 - out.bounds.x1) * pixel));
            std::memcpy(pixelAt(out, job.area.x1, y), pixelAt(*job.source, job.area.x1, y),
                        size_t((int64_t(job.area.x2) - job.area.x1) * pixel));
            std::memset(pixelAt(out, job.area.x2, y), 0, size_t((out.bounds.x2 - job.area.x2) * pixel));
        } else {
            std::memset(row, 0, size_t(width * pixel));
        }
        // Progress counts rows done within this band: its first row reports 1 of y2 − y1.
        if (job.checkAbort)
            job.host->checkAbort(tag);
        else
            job.host->reportProgress(tag, uint64_t(y + 1 - y1), uint64_t(y2 - y1));
    }
}

class RenderEffect : public support::StubEffect {
public:
    static constexpr const ZQ::Host::OFX::ParamDescriptor* paramDescriptorTable = support::kSampleDescriptors;

    void describeParameters(Params& params) override {
        if (script().string("StrobixTest.Records") == "representative") params.records = support::representativeRecords();
    }

    // Notes both rectangles it was given and answers the scripted integer, passing -1 as the
    // second argument.
    int isIdentity(Params*, const Rect& window, const Rect& sourceRod) override {
        note("StrobixTest.Seen.IdentityWindow", window);
        note("StrobixTest.Seen.IdentitySource", sourceRod);
        return script().integer("StrobixTest.Identity", -1);
    }

    Rect inputRegionOfInterest(Params*, const Rect* outputRect, const Rect* sourceRod,
                               std::vector<RegionRequest>* requests) override {
        note("StrobixTest.Seen.RoIOutput", *outputRect);
        note("StrobixTest.Seen.RoISource", *sourceRod);
        const std::vector<int> clips = script().ints("StrobixTest.RequestClips");
        const std::vector<int> rects = script().ints("StrobixTest.RequestRects");
        // Rects are read four numbers per clip; pairing stops when either list runs out, so clips
        // {1, 2} with six numbers add only the request for clip 1.
        for (size_t i = 0; i < clips.size() && 4 * i + 3 < rects.size(); ++i)
            requests->push_back(RegionRequest{clips[i], Rect{rects[4 * i], rects[4 * i + 1], rects[4 * i + 2],
                                                             rects[4 * i + 3]}});
        // NoSource answers the empty rect after the requests are added; otherwise a RoI of exactly
        // four numbers is used and any other length falls back to the output rect.
        if (script().integer("StrobixTest.NoSource", 0)) return Rect{};
        const std::vector<int> roi = script().ints("StrobixTest.RoI");
        return roi.size() == 4 ? Rect{roi[0], roi[1], roi[2], roi[3]} : *outputRect;
    }

    void render(Params*, ImageLayer* source, ImageLayer* output, ImageLayer*, ImageLayer** inputs,
                LayerSet* layers) override {
        note("StrobixTest.Seen.SourceBounds", source->bounds);
        note("StrobixTest.Seen.OutputBounds", output->bounds);
        note("StrobixTest.Seen.OutputRoD", output->regionOfDefinition);
        script().append("StrobixTest.Seen.Premultiplied", output->premultiplied ? 1 : 0);
        // Without a layer set the input count is zero and the inputs array is never read.
        const size_t inputCount = layers ? layers->layers.size() : 0;
        script().append("StrobixTest.Seen.Inputs", int(inputCount));
        script().append("StrobixTest.Seen.InputsNull", inputs ? 0 : 1);
        for (size_t i = 0; i < inputCount; ++i) {
            note("StrobixTest.Seen.InputBounds", inputs[i]->bounds);
            script().append("StrobixTest.Seen.InputHasPixels", inputs[i]->data ? 1 : 0);
        }
        // Host memory held across the bands, so a stop or failure must give it back.
        ImageLayer scratch(this);
        if (script().integer("StrobixTest.Scratch", 0)) {
            scratch.allocateLike(*output, output->bounds);
            scratch.copyOverlap(*output);
        }
        // Copying covers only where output and source overlap; NoSource empties that area, so the
        // whole output is zeroed.
        CopyJob job{this, source, output, ZQ::Host::OFX::clippedIntersection(output->bounds, source->bounds),
                    script().string("StrobixTest.Fail"), script().integer("StrobixTest.CheckAbort", 0) != 0};
        if (script().integer("StrobixTest.NoSource", 0)) job.area = Rect{0, 0, 0, 0};
        runThreaded(&copyBand, &job, script().integer("StrobixTest.Threads", 0));
        // Finished is appended only when runThreaded returns normally.
        script().append("StrobixTest.Seen.Finished", 1);
    }

private:
    support::HostScript script() const { return {propertySuite, ofxHost->host}; }
    // Appends the rect as four values in x1, y1, x2, y2 order, so repeated notes under one name
    // accumulate groups of four.
    void note(const char* name, const Rect& r) const {
        for (int v : {r.x1, r.y1, r.x2, r.y2}) script().append(name, v);
    }
};

// The single plugin record this bundle exposes, built at compile time for RenderEffect.
constexpr OfxPlugin kRecord = ZQ::Host::OFX::pluginRecord<RenderEffect>("com.zentrolux.test.Render");

}  // namespace

STROBIX_EXPORT OfxPlugin* OfxGetPlugin(int) { return const_cast<OfxPlugin*>(&kRecord); }
STROBIX_EXPORT int OfxGetNumberOfPlugins() { return 1; }

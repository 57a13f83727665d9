// The render action and the chain it runs the effect's render through.
#include <memory>
#include <vector>

#include "host/Exception.h"
#include "host/ofx/ActionArgs.h"
#include "host/ofx/ClipImage.h"
#include "host/ofx/Host.h"
#include "host/ofx/ImageLayer.h"
#include "host/ofx/LayerSet.h"
#include "host/ofx/OfxNames.h"
#include "host/ofx/Parameters.h"
#include "host/ofx/Regions.h"

namespace ZQ::Host::OFX {
namespace {

// A fetched image given back to the host whichever way the action ends.
struct HeldImage {
    explicit HeldImage(Host* host) { image.host = host; }
    ~HeldImage() { image.release(); }
    HeldImage(const HeldImage&) = delete;
    HeldImage& operator=(const HeldImage&) = delete;
    ClipImage image;
};

// The kernels handle RGBA at 8-bit, 16-bit and float, one format for both sides.
bool renderable(const ImageLayer& source, const ImageLayer& output) {
    const bool rgba = output.components == 4 && output.hasAlpha;
    const bool depth = (output.bitDepth == 8 || output.bitDepth == 16) ? !output.isFloat
                                                                        : output.bitDepth == 32 && output.isFloat;
    return rgba && depth && source.components == output.components && source.bitDepth == output.bitDepth &&
           source.isFloat == output.isFloat && source.data && output.data;
}

}  // namespace

// Fetches the whole Output image and clears the render window in it, so a
// frame answered without rendering never shows the host stale memory.
OfxStatus Host::clearOutputWindow(double time, const Rect& window) {
    OfxImageClipHandle clip = nullptr;
    const OfxStatus status = imageEffectSuite->clipGetHandle(effect, "Output", &clip, nullptr);
    if (status != kOfxStatOK) return status;
    HeldImage output(this);
    output.image.fetch(clip, true, false, nullptr, false, time);
    if (output.image.status != kOfxStatOK) return output.image.status;
    if (!output.image.image) return kOfxStatFailed;
    ImageLayer dst(this, &output.image, true);
    if (dst.bitDepth == 0 || dst.components == 0) return kOfxStatErrImageFormat;
    dst.clearRect(window);
    return kOfxStatOK;
}

OfxStatus Host::renderAction() {
    std::unique_ptr<Parameters> params(createParameters());
    describeParameters(*params);
    const double time = currentTime();
    const Rect window = renderWindow(*this);
    const bool general = generalContext();

    OfxImageClipHandle sourceClip = nullptr;
    OfxPropertySetHandle sourceProperties = nullptr;
    OfxStatus status = imageEffectSuite->clipGetHandle(effect, "Source", &sourceClip, &sourceProperties);
    if (status != kOfxStatOK) return status;
    if (general && !clipConnected(*this, sourceProperties)) return clearOutputWindow(time, window);

    const Rect sourceRod = clipRegionOr(*this, sourceClip, time, window);
    const Rect clipped = clippedIntersection(window, sourceRod);
    std::vector<RegionRequest> requests;
    const Rect roi = inputRegionOfInterest(params.get(), &clipped, &sourceRod, &requests);
    const Rect region = regionOfInterestWithin(roi, sourceRod);

    // Declared in the order that releases the Output image before the Source.
    HeldImage sourceImage(this);
    HeldImage outputImage(this);
    sourceImage.image.fetch(sourceClip, false, false, &region, true, time);
    if (sourceImage.image.status != kOfxStatOK) return sourceImage.image.status;
    if (!sourceImage.image.image) return clearOutputWindow(time, window);

    OfxImageClipHandle outputClip = nullptr;
    status = imageEffectSuite->clipGetHandle(effect, "Output", &outputClip, nullptr);
    if (status != kOfxStatOK) return status;
    outputImage.image.fetch(outputClip, false, false, nullptr, false, time);
    if (outputImage.image.status != kOfxStatOK) return outputImage.image.status;
    if (!outputImage.image.image) return kOfxStatFailed;

    ImageLayer source(this, &sourceImage.image);
    ImageLayer dst(this, &outputImage.image);
    if (!renderable(source, dst)) return kOfxStatErrImageFormat;
    ImageLayer output(this);
    output.subView(dst, window);
    ImageLayer scratch(this);

    requests.clear();
    inputRegionOfInterest(params.get(), &output.bounds, &output.regionOfDefinition, &requests);
    LayerSet layers(this, requests.size(), &output);
    layers.time = time;
    layers.general = general;
    toFrameRequests(params.get(), requests, layers.frameRequests);
    // One input per frame request, however many the effect made of its regions.
    layers.clipImages.resize(layers.frameRequests.size());
    layers.layers.resize(layers.frameRequests.size(), nullptr);

    try {
        renderWithInputs(params.get(), &source, &output, &scratch, layers.inputLayers(), &layers);
    } catch (const Interrupted&) {
        // A stopped render keeps the rows written so far.
    }
    return kOfxStatOK;
}

void Host::renderWithInputs(Params* params, ImageLayer* source, ImageLayer* output, ImageLayer* scratch,
                            ImageLayer** inputs, LayerSet* layers) {
    if (layers)
        for (uint64_t i = 0; i < layers->frameRequests.size(); ++i) layers->fetchInput(this, *params, i);
    renderLayers(params, source, output, scratch, inputs, layers);
}

void Host::renderLayers(Params* params, ImageLayer* source, ImageLayer* output, ImageLayer* scratch,
                        ImageLayer** inputs, LayerSet* layers) {
    beforeRender(params, output->bounds);
    prepareRender(params, output->bounds);
    render(params, source, output, scratch, inputs, layers);
}

}  // namespace ZQ::Host::OFX

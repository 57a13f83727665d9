/*
 * Holds the extra input images of one render. For each index, fetchInput finds the requested clip
 * through the image-effect suite. It fetches the frame at the render time plus the request's
 * offset when the clip is connected, then wraps the result in an owned ImageLayer. clipHandle,
 * clipProperties and cachedClipName carry over between calls, so a run of requests for one clip
 * looks that clip up only once. The destructor deletes the layers before it releases the clip
 * images they were built over.
 */
#include "host/ofx/LayerSet.h"

#include "host/Exception.h"
#include "host/ofx/ClipRecords.h"
#include "host/ofx/Host.h"
#include "host/ofx/ImageLayer.h"
#include "host/ofx/OfxNames.h"
#include "host/ofx/Parameters.h"

namespace ZQ::Host::OFX {

// clipImages and layers get count entries here and are not resized by the code shown.
// frameRequests starts empty, so fetchInput's at() throws std::out_of_range until it has been
// filled to cover the index.
LayerSet::LayerSet(Host* host, uint64_t count, ImageLayer* outputWindow)
    : clipImages(count), layers(count, nullptr), outputWindow(outputWindow), propertySuite(host->propertySuite) {}

LayerSet::~LayerSet() {
    cachedClipName.clear();
    frameRequests.clear();
    // Each layer is deleted before any image is released, because the layers were created over
    // those images. A null entry, for an index never fetched, deletes as a no-op.
    for (ImageLayer*& layer : layers) {
        delete layer;
        layer = nullptr;
    }
    for (ClipImage& image : clipImages) image.release();
}

void LayerSet::fetchInput(Host* host, Param::Parameters& params, uint64_t i) {
    const FrameRequest& request = frameRequests.at(i);
    ClipImage& image = clipImages.at(i);
    // A second fetch of one input replaces the first without leaking it.
    delete layers[i];
    layers[i] = nullptr;
    image.release();
    image = ClipImage{};
    image.host = host;
    // Example: time 10.0 with a request offset of -1.0 fetches frame 9.0.
    const double t = time + request.timeOffset;

    // Reads the connected flag from the property set of whichever clip the branch below selected.
    // An unconnected clip leaves image empty, but a layer is still made for it at the end.
    auto fetchWhenConnected = [&] {
        int connected = 0;
        const OfxStatus read = propertySuite->propGetInt(clipProperties, kOfxImageClipPropConnected, 0, &connected);
        if (read != kOfxStatOK) throw Error(read);
        if (connected) image.fetch(clipHandle, false, false, &request.rect, true, t);
    };

    // Clip 0 always names the "Source" clip. Other clips are looked up by their record's OFX name
    // only when general is set; otherwise the image stays empty.
    if (request.clip == 0) {
        if (cachedClipName != "Source") {
            const OfxStatus status =
                host->imageEffectSuite->clipGetHandle(host->effect, "Source", &clipHandle, &clipProperties);
            if (status != kOfxStatOK) throw Error(status);
            cachedClipName = "Source";
        }
        fetchWhenConnected();
    } else if (general) {
        const auto k = clipRecordIndex(params, static_cast<uint64_t>(request.clip));
        const std::string name = ofxParamName(host->paramDescriptors, params.records[k]);
        bool known = true;
        if (cachedClipName != name) {
            const OfxStatus status =
                host->imageEffectSuite->clipGetHandle(host->effect, name.c_str(), &clipHandle, &clipProperties);
            // kOfxStatFailed means the host has no clip of that name and is not treated as an
            // error. Any other status that is not OK throws.
            if (status != kOfxStatOK && status != kOfxStatFailed) throw Error(status);
            if (status == kOfxStatFailed) {
                // The host has no such clip: look it up again next time.
                cachedClipName.clear();
                known = false;
            } else {
                cachedClipName = name;
            }
        }
        if (known) fetchWhenConnected();
    }
    // Every path that does not throw ends here, so layers[i] is non-null after fetchInput returns,
    // even when nothing was fetched.
    layers[i] = new ImageLayer(host, &image);
}

}  // namespace ZQ::Host::OFX

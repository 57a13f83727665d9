// The extra input frames of one render: fetched on request, released when
// the render ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/ofx/ClipImage.h"
#include "host/ofx/Requests.h"

namespace ZQ::Host::Param {
class Parameters;
}

namespace ZQ::Host::OFX {

class Host;
class ImageLayer;

class LayerSet {
public:
    LayerSet(Host* host, uint64_t count, ImageLayer* outputWindow);
    ~LayerSet();  // layers first, then the images they describe
    LayerSet(const LayerSet&) = delete;
    LayerSet& operator=(const LayerSet&) = delete;

    // Fetches frameRequests[i] into layers[i].
    void fetchInput(Host* host, Param::Parameters& params, uint64_t i);
    // What the render receives as its input layers: null when there are none.
    ImageLayer** inputLayers() { return layers.empty() ? nullptr : layers.data(); }

    std::vector<ClipImage> clipImages;
    std::vector<ImageLayer*> layers;  // owned
    std::vector<FrameRequest> frameRequests;
    ImageLayer* outputWindow;
    OfxImageClipHandle clipHandle = nullptr;
    const OfxPropertySuiteV1* propertySuite;
    OfxPropertySetHandle clipProperties = nullptr;
    std::string cachedClipName;  // the clip clipHandle was looked up under
    double time = 0.0;
    bool general = false;
    bool reserved = true;
};

}  // namespace ZQ::Host::OFX

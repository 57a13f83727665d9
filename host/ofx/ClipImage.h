// One host image or texture of one clip at one time. A plain record: its
// owner releases it.
#pragma once

#include <cstdint>

#include "host/ofx/OfxSuites.h"
#include "image/Rect.h"

namespace ZQ::Host::OFX {

class Host;

struct ClipImage {
    // With a region, the clip's region of definition clips it first; a region
    // that misses the clip gives status 1 and no image. With clipToRegion the
    // clipped region is what the host is asked for.
    void fetch(OfxImageClipHandle clipHandle, bool forceCpu, bool forceGl, const Image::Rect* region,
               bool clipToRegion, double time);
    // Gives a held image or texture back to the host; never throws.
    void release() noexcept;

    Host* host = nullptr;
    OfxPropertySetHandle image = nullptr;
    OfxImageClipHandle clip = nullptr;
    double time = 0.0;
    int32_t status = 0;  // 0 fetched or no pixels; 1 region misses the clip; else the host's
    bool isTexture = false;
};

}  // namespace ZQ::Host::OFX

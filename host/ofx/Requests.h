// How an effect names the input regions and frames a render needs.
#pragma once

#include <cstdint>

#include "image/Rect.h"

namespace ZQ::Host::OFX {

// clip 0 is the Source; n >= 1 the clip of the n-th clip parameter.
struct RegionRequest {
    int64_t clip = 0;
    Image::Rect rect;
};

struct FrameRequest {
    int64_t clip = 0;
    Image::Rect rect;
    double timeOffset = 0.0;  // added to the render time
};

}  // namespace ZQ::Host::OFX

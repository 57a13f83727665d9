// How a pixel kernel receives an image: the pixel (x, y) lies at
// data + (y - bounds.y1) * rowBytes + (x - bounds.x1) * pixel size.
#pragma once

#include <cstdint>

#include "host/ofx/ImageLayer.h"
#include "image/Rect.h"

namespace ZQ::Image {

struct ImageView {
    Rect bounds;
    void* data = nullptr;
    int64_t rowBytes = 0;
};

// An input as a kernel reads it, with the offsets it reads around a pixel;
// point operations read none.
struct SourceAccessor {
    ImageView view;
    int32_t minDx = 0;
    int32_t minDy = 0;
    int32_t maxDx = 0;
    int32_t maxDy = 0;
};

inline ImageView viewOf(const Host::OFX::ImageLayer& layer) {
    return ImageView{layer.bounds, layer.data, int64_t(layer.rowBytes)};
}

inline SourceAccessor accessorOf(const Host::OFX::ImageLayer& layer) { return SourceAccessor{viewOf(layer)}; }

}  // namespace ZQ::Image

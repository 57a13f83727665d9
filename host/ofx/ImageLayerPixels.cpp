// The layer operations that touch pixel addresses. Offsets are signed 64-bit
// byte counts: rowBytes may be negative and coordinates span all of int32.
#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "host/ofx/ImageLayer.h"
#include "host/ofx/Regions.h"

namespace ZQ::Host::OFX {
namespace {

using Rect = Image::Rect;

int64_t pixelBytes(int32_t bitDepth, int32_t components) {
    return std::max<int64_t>(0, int64_t(bitDepth / 8) * components);
}

char* pixelAddress(const ImageLayer& layer, int32_t x, int32_t y) {
    const int64_t offset = (int64_t(y) - layer.bounds.y1) * layer.rowBytes +
                           (int64_t(x) - layer.bounds.x1) * pixelBytes(layer.bitDepth, layer.components);
    return static_cast<char*>(layer.data) + offset;
}

bool hasCpuPixels(const ImageLayer& layer) { return layer.textureIndex == 0 && layer.data; }

}  // namespace

void ImageLayer::allocateLike(const ImageLayer& format, const Rect& rect) {
    // Taken first: format or rect may be this layer's own, which releasing clears.
    const Rect area = rect;
    const Rect rod = format.regionOfDefinition;
    const float scale = format.pixelScale;
    const int32_t depth = format.bitDepth, channels = format.components;
    const bool floating = format.isFloat, alpha = format.hasAlpha;
    releasePixels();
    bounds = area;
    regionOfDefinition = rod;
    pixelScale = scale;
    bitDepth = depth;
    components = channels;
    isFloat = floating;
    hasAlpha = alpha;

    const int64_t pixel = pixelBytes(bitDepth, components);
    const int64_t columns = width(area);
    rowBytes = 0;
    if (pixel != 0 && columns > INT32_MAX / pixel) throw std::bad_alloc();
    int64_t row = pixel * columns;
    if (alignRows) row = (row + 31) & ~int64_t(31);
    if (row > INT32_MAX) throw std::bad_alloc();
    rowBytes = static_cast<int32_t>(row);

    memory.allocate(uint64_t(row) * uint64_t(height(area)));
    data = memory.data;
}

void ImageLayer::subView(const ImageLayer& other, const Rect& rect) {
    const Rect view = clippedIntersection(rect, other.bounds);
    void* const start = other.textureIndex == 0 && other.data && !isEmpty(view)
                            ? pixelAddress(other, view.x1, view.y1)
                            : nullptr;
    // A view of itself keeps the block it views.
    if (&other != this) {
        releasePixels();
        regionOfDefinition = other.regionOfDefinition;
        pixelScale = other.pixelScale;
        rowBytes = other.rowBytes;
        bitDepth = other.bitDepth;
        components = other.components;
        textureIndex = other.textureIndex;
        textureTarget = other.textureTarget;
        isFloat = other.isFloat;
        hasAlpha = other.hasAlpha;
        premultiplied = other.premultiplied;
    }
    bounds = view;
    data = start;
}

void ImageLayer::clearRect(const Rect& rect) {
    if (!hasCpuPixels(*this)) return;
    const Rect area = clippedIntersection(rect, bounds);
    const int64_t length = pixelBytes(bitDepth, components) * width(area);
    if (length == 0) return;
    for (int32_t y = area.y1; y < area.y2; ++y) std::memset(pixelAddress(*this, area.x1, y), 0, size_t(length));
}

void ImageLayer::copyOverlap(const ImageLayer& other) {
    if (!hasCpuPixels(*this) || !hasCpuPixels(other)) return;
    // Rows of another format would not line up; copying them would scramble pixels.
    if (bitDepth != other.bitDepth || components != other.components) return;
    const Rect area = clippedIntersection(bounds, other.bounds);
    const int64_t length = pixelBytes(bitDepth, components) * width(area);
    if (length == 0) return;
    // The two may be views of the same pixels.
    for (int32_t y = area.y1; y < area.y2; ++y)
        std::memmove(pixelAddress(*this, area.x1, y), pixelAddress(other, area.x1, y), size_t(length));
}

}  // namespace ZQ::Host::OFX

// How every filter sees an image: a host image or texture of the action, a
// view into another layer's pixels, or pixels the layer owns. Pixels are RGBA
// interleaved; the pixel (x, y) lies at data + (y - y1) * rowBytes
// + (x - x1) * bytes per pixel, and rowBytes may be negative.
#pragma once

#include <cstdint>

#include "host/ofx/HostMemoryBlock.h"
#include "host/ofx/OfxSuites.h"
#include "image/Rect.h"

namespace ZQ::Host::OFX {

class Host;
struct ClipImage;

class ImageLayer {
public:
    using Rect = Image::Rect;

    // Without a clip image the layer is empty, ready for allocateLike or subView.
    ImageLayer(Host* host, const ClipImage* clipImage = nullptr, bool forceCpu = false, bool forceGl = false);
    ~ImageLayer();
    ImageLayer(const ImageLayer&) = delete;
    ImageLayer& operator=(const ImageLayer&) = delete;

    // Describes a host image (failing reads throw Error) and takes the clip's
    // region of definition, or the bounds without a clip.
    void readProperties(Host* host, OfxPropertySetHandle image, OfxImageClipHandle clip, bool forceCpu,
                        bool forceGl, double time);
    void releasePixels() noexcept;
    // Own, uncleared pixels over rect in format's depth and components.
    void allocateLike(const ImageLayer& format, const Rect& rect);
    // A view of other's pixels over rect clipped to other's bounds; other must outlive it.
    void subView(const ImageLayer& other, const Rect& rect);
    void clearRect(const Rect& rect);
    // Copies where the bounds overlap; both must have one depth and component count.
    void copyOverlap(const ImageLayer& other);
    int32_t maxChannelValue() const;
    bool channelOrder(int32_t out[4]) const;

    Host* host;
    HostMemoryBlock memory;
    OfxPropertySetHandle hostImage = nullptr;  // not owned
    void* data = nullptr;
    Rect bounds{0, 0, 0, 0};
    Rect regionOfDefinition{0, 0, 0, 0};
    float pixelScale = 1.0f;
    int32_t rowBytes = 0;
    int32_t bitDepth = 0;    // 8, 16 or 32; 0 for another depth
    int32_t components = 0;  // 1, 3 or 4; 0 otherwise
    int32_t textureIndex = 0;
    int32_t textureTarget = 0;
    bool isFloat = false;
    bool hasAlpha = false;
    bool premultiplied = false;
    bool alignRows = true;
};

}  // namespace ZQ::Host::OFX

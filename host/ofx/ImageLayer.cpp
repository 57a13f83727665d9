/*
 * Fills an ImageLayer from a host image. readProperties reads the depth, the component layout,
 * either the CPU address and row stride or the OpenGL texture, the bounds and the
 * premultiplication, then takes the clip's region of definition. The constructor runs it for a
 * ClipImage and backs a pixel-less CPU image with one byte of the layer's HostMemoryBlock, which
 * releasePixels and the destructor give back.
 */
#include "host/ofx/ImageLayer.h"

#include <climits>
#include <string>

#include "host/Exception.h"
#include "host/ofx/ClipImage.h"
#include "host/ofx/Host.h"
#include "host/ofx/OfxNames.h"
#include "host/ofx/PropertySetter.h"
#include "host/ofx/Regions.h"

namespace ZQ::Host::OFX {
namespace {

void check(OfxStatus status) {
    if (status != kOfxStatOK) throw Error(status);
}

int readInt(const PropertySetter& image, const char* name, int index = 0) {
    int value = 0;
    check(image.suite->propGetInt(image.handle, name, index, &value));
    return value;
}

void* readPointer(const PropertySetter& image, const char* name) {
    void* value = nullptr;
    check(image.suite->propGetPointer(image.handle, name, 0, &value));
    return value;
}

// Saturates at INT_MAX: 5 gives 6, while INT_MAX stays INT_MAX.
int32_t plusOne(int32_t value) { return value == INT_MAX ? value : value + 1; }

}  // namespace

ImageLayer::ImageLayer(Host* host, const ClipImage* clipImage, bool forceCpu, bool forceGl)
    : host(host), memory(*host) {
    // Without a clip image the layer stays empty and nothing is read from the host.
    if (!clipImage) return;
    readProperties(host, clipImage->image, clipImage->clip, forceCpu, forceGl, clipImage->time);
    // A region that missed the clip, or an image without pixels, still gets a
    // valid address so filters need no special case for it.
    const bool missing = clipImage->status == 1 || (clipImage->status == 0 && clipImage->image);
    // A texture layer is left alone, since its pixels are not at a CPU address.
    if (textureIndex == 0 && !data && missing) {
        // One byte of host memory; the bounds keep what readProperties read.
        memory.allocate(1);
        data = memory.data;
        Rect& rod = regionOfDefinition;
        // An empty region becomes one pixel at its corner: x1 = 10, y1 = 20 gives x2 = 11, y2 =
        // 21.
        if (isEmpty(rod)) {
            rod.x2 = plusOne(rod.x1);
            rod.y2 = plusOne(rod.y1);
        }
    }
}

ImageLayer::~ImageLayer() { releasePixels(); }

void ImageLayer::readProperties(Host* adaptor, OfxPropertySetHandle image, OfxImageClipHandle clip,
                                bool forceCpu, bool forceGl, double time) {
    host = adaptor;
    hostImage = image;
    // Cleared first, so a call without an image leaves no data, zero rectangles and no
    // premultiplication.
    data = nullptr;
    bounds = Rect{0, 0, 0, 0};
    regionOfDefinition = Rect{0, 0, 0, 0};
    premultiplied = false;

    if (image) {
        PropertySetter props(host->propertySuite);
        props.handle = image;
        props.throwOnError = true;

        const std::string depth = props.getStringProperty(kOfxImageEffectPropPixelDepth, 0);
        bitDepth = 0;
        isFloat = false;
        // Half floats count as 16-bit float; an unknown depth leaves bitDepth 0 and isFloat false.
        if (depth == kOfxBitDepthByte) {
            bitDepth = 8;
        } else if (depth == kOfxBitDepthShort) {
            bitDepth = 16;
        } else if (depth == kOfxBitDepthHalf) {
            bitDepth = 16;
            isFloat = true;
        } else if (depth == kOfxBitDepthFloat) {
            bitDepth = 32;
            isFloat = true;
        }

        const std::string layout = props.getStringProperty(kOfxImageEffectPropComponents, 0);
        // Alpha, RGB and RGBA give 1, 3 and 4 components; any other layout gives 0 and no alpha.
        components = layout == kOfxImageComponentAlpha ? 1
                     : layout == kOfxImageComponentRGB  ? 3
                     : layout == kOfxImageComponentRGBA ? 4
                                                        : 0;
        hasAlpha = layout == kOfxImageComponentAlpha || layout == kOfxImageComponentRGBA;

        if (host->wantsTexture(forceCpu, forceGl)) {
            textureIndex = readInt(props, kOfxImageEffectPropOpenGLTextureIndex);
            textureTarget = readInt(props, kOfxImageEffectPropOpenGLTextureTarget);
            // A texture has no CPU address, so data stays null and rowBytes is 0.
            rowBytes = 0;
        } else {
            textureIndex = 0;
            textureTarget = 0;
            data = readPointer(props, kOfxImagePropData);
            rowBytes = readInt(props, kOfxImagePropRowBytes);
        }

        int box[4] = {0, 0, 0, 0};
        // Four ints in the order x1, y1, x2, y2.
        check(props.suite->propGetIntN(image, kOfxImagePropBounds, 4, box));
        bounds = Rect{box[0], box[1], box[2], box[3]};

        std::string alpha;
        try {
            alpha = props.getStringProperty(kOfxImageEffectPropPreMultiplication, 0);
        } catch (const Error&) {
            // A host without the property counts as premultiplied; only an explicit
            // unpremultiplied answer clears the flag.
            alpha = kOfxImageAlphaPremultiplied;
        }
        premultiplied = alpha != kOfxImageAlphaUnPremultiplied;
    }

    if (!clip) {
        regionOfDefinition = bounds;
        return;
    }
    OfxRectD rod{0.0, 0.0, 0.0, 0.0};
    const OfxStatus status = host->imageEffectSuite->clipGetRegionOfDefinition(clip, time, &rod);
    if (status == kOfxStatOK) {
        regionOfDefinition = toRect(rod);
        return;
    }
    // Some hosts cannot answer for every clip; the image's own extent stands in.
    if (!host->toleratesRegionFailure(status)) throw Error(status);
    regionOfDefinition = bounds;
}

void ImageLayer::releasePixels() noexcept {
    // Gives back only the layer's own block; a host image's pixels belong to the host and are not
    // freed.
    memory.release();
    data = nullptr;
    bounds = Rect{0, 0, 0, 0};
    regionOfDefinition = Rect{0, 0, 0, 0};
}

int32_t ImageLayer::maxChannelValue() const {
    if (bitDepth == 8) return 255;
    if (bitDepth == 16) return 65535;
    // Any depth other than 8 or 16, such as 32-bit float, gives 1.
    return 1;
}

bool ImageLayer::channelOrder(int32_t out[4]) const {
    // Always the identity order 0, 1, 2, 3, so channels are used as stored.
    for (int32_t i = 0; i < 4; ++i) out[i] = i;
    return true;
}

}  // namespace ZQ::Host::OFX

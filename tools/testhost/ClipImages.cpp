/*
 * Serves clipGetImage and clipLoadTexture from a clip's frames. fetch checks the handle, finds the
 * current TestHost and the frame for the time, and works out the bounds to show; the host's image
 * log then hands out a property set that the callback for each kind fills. The frame's shared_ptr
 * is moved into handOut along with the fetch record, and releaseClipImage returns a handle through
 * the same log.
 */
#include "tools/testhost/ClipImages.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>

#include "host/ofx/OfxNames.h"
#include "tools/testhost/Effect.h"
#include "tools/testhost/ImageLog.h"
#include "tools/testhost/TestHost.h"

namespace testhost {
namespace {

constexpr int kTexture2D = 0x0DE1;  // GL_TEXTURE_2D

// Saturating, so a huge region still crops instead of overflowing.
int toInt(double v) {
    // A region edge of 1e12 becomes INT_MAX, so the min with the frame's edge keeps the frame's
    // edge; NaN is screened out by the caller first.
    if (v <= double(INT_MIN)) return INT_MIN;
    if (v >= double(INT_MAX)) return INT_MAX;
    return static_cast<int>(v);
}

// The frame's bounds, or with cropping on the part of them inside the region
// rounded outward; false when nothing of the frame is left.
bool imageBounds(const Frame& frame, bool crop, const OfxRectD* region, OfxRectI& out) {
    out = frame.bounds();
    if (!crop || !region) return true;
    const OfxRectD& r = *region;
    // A NaN edge cannot be ordered against the frame, so the fetch fails.
    if (std::isnan(r.x1) || std::isnan(r.y1) || std::isnan(r.x2) || std::isnan(r.y2)) return false;
    // A frame 0..8 by 0..8 with region (1.5, 2, 6.2, 9) gives x1 = max(0, 1) = 1, y1 = 2, x2 =
    // min(8, 7) = 7, y2 = min(8, 9) = 8.
    out.x1 = std::max(out.x1, toInt(std::floor(r.x1)));
    out.y1 = std::max(out.y1, toInt(std::floor(r.y1)));
    out.x2 = std::min(out.x2, toInt(std::ceil(r.x2)));
    out.y2 = std::min(out.y2, toInt(std::ceil(r.y2)));
    // A region wholly outside the frame, or a reversed one, leaves an empty rectangle and a failed
    // fetch.
    return out.x1 < out.x2 && out.y1 < out.y2;
}

void setRect(PropertySet& props, const char* name, const OfxRectI& r) {
    props.setInts(name, {r.x1, r.y1, r.x2, r.y2});
}

void setFormat(PropertySet& props, const ImageFormat& format, const std::string& depth) {
    props.setString(kOfxImageEffectPropPixelDepth, depth);
    props.setString(kOfxImageEffectPropComponents, format.components);
    // When the format names no premultiplication, the property stays absent.
    if (!format.premultiplication.empty())
        props.setString(kOfxImageEffectPropPreMultiplication, format.premultiplication);
}

// Everything a fetch of either kind shares; `describe` sets the properties.
template <class Describe>
OfxStatus fetch(OfxImageClipHandle h, OfxTime time, const OfxRectD* region, bool texture,
                OfxPropertySetHandle* out, Describe describe) {
    Clip* clip = Clip::fromHandle(h);
    if (!clip) return kOfxStatErrBadHandle;
    // The checks run in this order, so a bad clip handle is reported before a null out pointer or
    // a missing host.
    if (!out) return kOfxStatErrValue;
    TestHost* host = TestHost::current();
    if (!host) return kOfxStatErrFatal;
    std::shared_ptr<Frame> frame = clip->sharedFrame(time);
    if (!frame) return kOfxStatFailed;
    OfxRectI bounds{};
    if (!imageBounds(*frame, clip->cropsToRegion(), region, bounds)) return kOfxStatFailed;

    // The record notes whether a region was given at all, since a null region and an empty one
    // differ.
    ImageFetch record{clip->name(), time, region != nullptr, region ? *region : OfxRectD{}, texture};
    // Taken before the move, since `frame` is empty once it has been moved into handOut.
    Frame& pixels = *frame;
    *out = host->images().handOut(record, std::move(frame), [&](PropertySet& props, int serial) {
        describe(props, pixels, bounds, serial);
    });
    return kOfxStatOK;
}

}  // namespace

OfxStatus getClipImage(OfxImageClipHandle clip, OfxTime time, const OfxRectD* region,
                       OfxPropertySetHandle* image) {
    return fetch(clip, time, region, false, image,
                 [](PropertySet& props, Frame& frame, const OfxRectI& bounds, int serial) {
        props.setString(kOfxPropType, kOfxTypeImage);
        setFormat(props, frame.format(), frame.format().depth);
        const bool empty = bounds.x1 >= bounds.x2 || bounds.y1 >= bounds.y2;
        // Data points at the pixel of the bounds' lower-left corner, so a cropped image starts
        // inside the frame while rowBytes stays the frame's own stride; with empty bounds or no
        // data, the frame's base pointer goes out unchanged.
        void* data = frame.data() && !empty ? frame.pixel(bounds.x1, bounds.y1) : frame.data();
        props.setPointer(kOfxImagePropData, data);
        props.setInt(kOfxImagePropRowBytes, frame.rowBytes());
        setRect(props, kOfxImagePropBounds, bounds);
        // The region of definition stays the whole frame even when the bounds are cropped.
        setRect(props, kOfxImagePropRegionOfDefinition, frame.bounds());
        props.setDoubles(kOfxImageEffectPropRenderScale, {1.0, 1.0});
        props.setDouble(kOfxImagePropPixelAspectRatio, 1.0);
        props.setString(kOfxImagePropField, kOfxFieldNone);
        // The identifier follows the serial that handOut supplies.
        props.setString(kOfxImagePropUniqueIdentifier, "testhost-image-" + std::to_string(serial));
    });
}

OfxStatus loadClipTexture(OfxImageClipHandle clip, OfxTime time, const char* depth,
                          const OfxRectD* region, OfxPropertySetHandle* texture) {
    // Copied into a string first, so that a null depth becomes empty and the callback can test it.
    const std::string asked = depth ? depth : "";
    return fetch(clip, time, region, true, texture,
                 [&](PropertySet& props, Frame& frame, const OfxRectI& bounds, int serial) {
        setFormat(props, frame.format(), asked.empty() ? frame.format().depth : asked);
        setRect(props, kOfxImagePropBounds, bounds);
        // The texture index is the same serial that images use for their identifier.
        props.setInt(kOfxImageEffectPropOpenGLTextureIndex, serial);
        props.setInt(kOfxImageEffectPropOpenGLTextureTarget, kTexture2D);
    });
}

OfxStatus releaseClipImage(OfxPropertySetHandle image, bool texture) {
    TestHost* host = TestHost::current();
    // Without a current host there is no log to look the handle up in, so the answer is fatal
    // rather than a bad handle.
    return host ? host->images().release(image, texture) : kOfxStatErrFatal;
}

}  // namespace testhost

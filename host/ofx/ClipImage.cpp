/*
 * Fills a ClipImage record with one image or texture from the host. fetch first gives back
 * anything the record still holds, then may narrow the request to the clip's region of definition,
 * then asks either the OpenGL suite for a texture or the image-effect suite for an image. Results
 * are reported through status and image together: a null image with status 0 means the clip had no
 * pixels. release gives the image or texture back through the same suite that produced it, which
 * isTexture records.
 */
#include "host/ofx/ClipImage.h"

#include "host/Exception.h"
#include "host/ofx/Host.h"
#include "host/ofx/OfxNames.h"
#include "host/ofx/Regions.h"

namespace ZQ::Host::OFX {

void ClipImage::fetch(OfxImageClipHandle clipHandle, bool forceCpu, bool forceGl, const Image::Rect* region,
                      bool clipToRegion, double fetchTime) {
    release();  // a record fetched again must not leak or mislabel what it held
    isTexture = false;
    clip = clipHandle;
    time = fetchTime;
    OfxRectD asked{0.0, 0.0, 0.0, 0.0};
    const OfxRectD* sent = nullptr;

    if (region) {
        OfxRectD rod{double(region->x1), double(region->y1), double(region->x2), double(region->y2)};
        // rod is seeded with the region, so the value the host writes over it is what gets
        // intersected below.
        const OfxStatus rodStatus = host->imageEffectSuite->clipGetRegionOfDefinition(clip, time, &rod);
        if (rodStatus != kOfxStatOK) {
            if (!host->toleratesRegionFailure(rodStatus)) {
                status = rodStatus;
                return;
            }
            // rod is set back to the region, so for a tolerated failure the clip is treated as
            // covering the whole region.
            rod = OfxRectD{double(region->x1), double(region->y1), double(region->x2), double(region->y2)};
        }
        status = kOfxStatOK;
        const Image::Rect clipped = clippedIntersection(*region, toRect(rod));
        if (isEmpty(clipped)) {
            status = kOfxStatFailed;
            return;
        }
        if (clipToRegion) {
            asked = OfxRectD{double(clipped.x1), double(clipped.y1), double(clipped.x2), double(clipped.y2)};
            sent = &asked;
        }
    }

    if (host->wantsTexture(forceCpu, forceGl)) {
        isTexture = true;
        status = host->openGLRenderSuite->clipLoadTexture(clip, time, nullptr, sent, &image);
        // A null image keeps release from handing a failed fetch back to the host.
        if (status != kOfxStatOK) image = nullptr;
        return;
    }

    status = host->imageEffectSuite->clipGetImage(clip, time, sent, &image);
    if (status != kOfxStatOK) {
        image = nullptr;
        return;
    }
    void* data = nullptr;
    const OfxStatus read = host->propertySuite->propGetPointer(image, kOfxImagePropData, 0, &data);
    // image is still set here, so the owner's later release returns it to the host.
    if (read != kOfxStatOK) throw Error(read);  // the owner still releases the image
    if (!data) {
        host->imageEffectSuite->clipReleaseImage(image);
        image = nullptr;
        // An image with no pixel data is returned at once and reported as status 0 with a null
        // image, the "no pixels" case.
        status = kOfxStatOK;
    }
}

void ClipImage::release() noexcept {
    if (!image) return;
    // A texture goes back through the OpenGL suite only while that suite is present; every other
    // held handle goes back through clipReleaseImage.
    if (isTexture && host->openGLRenderSuite)
        host->openGLRenderSuite->clipFreeTexture(image);
    else
        host->imageEffectSuite->clipReleaseImage(image);
    image = nullptr;
    status = kOfxStatOK;
}

}  // namespace ZQ::Host::OFX

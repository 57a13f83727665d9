/*
 * Reads the rectangles and flags the pixel and region actions need, from the action's
 * in-arguments, a clip's region of definition or a clip's properties. Each call asks the host once
 * through the property or image-effect suite and turns any failed status into an Error carrying
 * that status. clipRegionOr is the one exception: it gives back standIn when the host adaptor
 * tolerates the failure.
 */
#include "host/ofx/ActionArgs.h"

#include "host/Exception.h"
#include "host/ofx/Host.h"
#include "host/ofx/OfxNames.h"
#include "host/ofx/Regions.h"

namespace ZQ::Host::OFX {

Image::Rect renderWindow(const Host& host) {
    int window[4] = {0, 0, 0, 0};
    // The four integers arrive in the order x1, y1, x2, y2 and keep that order in the returned
    // rectangle.
    const OfxStatus status = host.propertySuite->propGetIntN(host.inArgs, kOfxImageEffectPropRenderWindow, 4, window);
    if (status != kOfxStatOK) throw Error(status);
    return Image::Rect{window[0], window[1], window[2], window[3]};
}

Image::Rect requestedRegion(const Host& host) {
    double region[4] = {0.0, 0.0, 0.0, 0.0};
    const OfxStatus status =
        host.propertySuite->propGetDoubleN(host.inArgs, kOfxImageEffectPropRegionOfInterest, 4, region);
    if (status != kOfxStatOK) throw Error(status);
    // The host reports the region in doubles; toRect turns it into whole pixels.
    return toRect(OfxRectD{region[0], region[1], region[2], region[3]});
}

Image::Rect clipRegion(const Host& host, OfxImageClipHandle clip, double time) {
    OfxRectD rod{0.0, 0.0, 0.0, 0.0};
    const OfxStatus status = host.imageEffectSuite->clipGetRegionOfDefinition(clip, time, &rod);
    if (status != kOfxStatOK) throw Error(status);
    return toRect(rod);
}

Image::Rect clipRegionOr(const Host& host, OfxImageClipHandle clip, double time, const Image::Rect& standIn) {
    OfxRectD rod{0.0, 0.0, 0.0, 0.0};
    const OfxStatus status = host.imageEffectSuite->clipGetRegionOfDefinition(clip, time, &rod);
    if (status == kOfxStatOK) return toRect(rod);
    // Which statuses count as tolerated is decided by Host::toleratesRegionFailure, so unsupported
    // queries and some host kinds get standIn instead of an Error.
    if (host.toleratesRegionFailure(status)) return standIn;
    throw Error(status);
}

bool clipConnected(const Host& host, OfxPropertySetHandle clipProperties) {
    int connected = 0;
    const OfxStatus status = host.propertySuite->propGetInt(clipProperties, kOfxImageClipPropConnected, 0, &connected);
    if (status != kOfxStatOK) throw Error(status);
    return connected != 0;
}

}  // namespace ZQ::Host::OFX

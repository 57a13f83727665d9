// Arguments the pixel and region actions share.
#pragma once

#include "host/ofx/OfxSuites.h"
#include "image/Rect.h"

namespace ZQ::Host::OFX {

class Host;

// "OfxImageEffectPropRenderWindow" of the in-arguments; Error when unreadable.
Image::Rect renderWindow(const Host& host);
// The in-arguments' "OfxImageEffectPropRegionOfInterest" as whole pixels; Error when unreadable.
Image::Rect requestedRegion(const Host& host);
// A clip's region of definition as whole pixels; Error with the host's status
// when the query fails.
Image::Rect clipRegion(const Host& host, OfxImageClipHandle clip, double time);
// The same, with standIn in place of a failure the host adaptor tolerates.
Image::Rect clipRegionOr(const Host& host, OfxImageClipHandle clip, double time, const Image::Rect& standIn);
// The clip's "OfxImageClipPropConnected"; Error when unreadable.
bool clipConnected(const Host& host, OfxPropertySetHandle clipProperties);

}  // namespace ZQ::Host::OFX

// Images and textures of a clip, as clipGetImage and clipLoadTexture hand them out.
#pragma once

#include "host/ofx/OfxCore.h"

namespace testhost {

// `region` may be null. Unknown clip: kOfxStatErrBadHandle; no frame at that
// time, or a cropped region outside the frame: kOfxStatFailed.
OfxStatus getClipImage(OfxImageClipHandle clip, OfxTime time, const OfxRectD* region,
                       OfxPropertySetHandle* image);
// `depth` null or empty: the frame's depth.
OfxStatus loadClipTexture(OfxImageClipHandle clip, OfxTime time, const char* depth,
                          const OfxRectD* region, OfxPropertySetHandle* texture);
// Answers kOfxStatErrBadHandle for a handle that is not a live image
// (respectively texture) of the current host.
OfxStatus releaseClipImage(OfxPropertySetHandle image, bool texture);

}  // namespace testhost

// The interact and OpenGL render suites. Interacts never work; the OpenGL
// suite hands out clips' textures as property sets without pixels. Both
// tables are laid out here, so the test host does not follow the plug-in's
// declarations.
#include "host/ofx/OfxSuites.h"
#include "tools/testhost/ClipImages.h"
#include "tools/testhost/Suites.h"

namespace testhost {
namespace {

// The plug-in reads this table through its own declaration, so the field order and the signatures
// here decide which function each of its interact calls reaches.
struct InteractSuiteTable {
    OfxStatus (*interactSwapBuffers)(OfxInteractHandle);
    OfxStatus (*interactRedraw)(OfxInteractHandle);
    OfxStatus (*interactGetPropertySet)(OfxInteractHandle, OfxPropertySetHandle*);
};

// Read positionally like the interact table, so clipLoadTexture, clipFreeTexture and
// flushResources must keep this order.
struct OpenGLRenderSuiteTable {
    OfxStatus (*clipLoadTexture)(OfxImageClipHandle, OfxTime, const char*, const OfxRectD*,
                                 OfxPropertySetHandle*);
    OfxStatus (*clipFreeTexture)(OfxPropertySetHandle);
    OfxStatus (*flushResources)();
};

// A test's interception picks the status first. Without one, every caller of this helper answers
// kOfxStatErrUnsupported.
OfxStatus unsupported(const char* function) {
    OfxStatus status = kOfxStatOK;
    if (intercepted(function, nullptr, &status)) return status;
    return kOfxStatErrUnsupported;
}

OfxStatus interactSwapBuffers(OfxInteractHandle) { return unsupported("interactSwapBuffers"); }
OfxStatus interactRedraw(OfxInteractHandle) { return unsupported("interactRedraw"); }
OfxStatus interactGetPropertySet(OfxInteractHandle, OfxPropertySetHandle*) {
    return unsupported("interactGetPropertySet");
}

// After interception the arguments go unchanged to loadClipTexture, which writes the property set
// describing the clip's texture into `texture`.
OfxStatus clipLoadTexture(OfxImageClipHandle clip, OfxTime time, const char* depth,
                          const OfxRectD* region, OfxPropertySetHandle* texture) {
    OfxStatus status = kOfxStatOK;
    if (intercepted("clipLoadTexture", nullptr, &status)) return status;
    return loadClipTexture(clip, time, depth, region, texture);
}

// Takes the set that clipLoadTexture handed out and gives it to releaseClipImage, passing true as
// its second argument.
OfxStatus clipFreeTexture(OfxPropertySetHandle texture) {
    OfxStatus status = kOfxStatOK;
    if (intercepted("clipFreeTexture", nullptr, &status)) return status;
    return releaseClipImage(texture, true);
}
OfxStatus flushResources() { return unsupported("flushResources"); }

// Aggregate initialisation is positional, so each entry must sit at its struct field's place.
const InteractSuiteTable kInteract = {interactSwapBuffers, interactRedraw, interactGetPropertySet};
const OpenGLRenderSuiteTable kOpenGL = {clipLoadTexture, clipFreeTexture, flushResources};

}  // namespace

// Both return addresses of file-level constants, so every caller gets the same table, valid for
// the whole program.
const void* interactSuiteV1() { return &kInteract; }
const void* openGLRenderSuiteV1() { return &kOpenGL; }

}  // namespace testhost

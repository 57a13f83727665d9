// The interact and OpenGL render suites: present when offered, never working.
// Our OFX declarations keep both opaque, so their tables are laid out here.
#include "host/ofx/OfxSuites.h"
#include "tools/testhost/Suites.h"

namespace testhost {
namespace {

struct InteractSuiteTable {
    OfxStatus (*interactSwapBuffers)(OfxInteractHandle);
    OfxStatus (*interactRedraw)(OfxInteractHandle);
    OfxStatus (*interactGetPropertySet)(OfxInteractHandle, OfxPropertySetHandle*);
};

struct OpenGLRenderSuiteTable {
    OfxStatus (*clipLoadTexture)(OfxImageClipHandle, OfxTime, const char*, const OfxRectD*,
                                 OfxPropertySetHandle*);
    OfxStatus (*clipFreeTexture)(OfxPropertySetHandle);
    OfxStatus (*flushResources)();
};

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

OfxStatus clipLoadTexture(OfxImageClipHandle, OfxTime, const char*, const OfxRectD*, OfxPropertySetHandle*) {
    return unsupported("clipLoadTexture");
}
OfxStatus clipFreeTexture(OfxPropertySetHandle) { return unsupported("clipFreeTexture"); }
OfxStatus flushResources() { return unsupported("flushResources"); }

const InteractSuiteTable kInteract = {interactSwapBuffers, interactRedraw, interactGetPropertySet};
const OpenGLRenderSuiteTable kOpenGL = {clipLoadTexture, clipFreeTexture, flushResources};

}  // namespace

const void* interactSuiteV1() { return &kInteract; }
const void* openGLRenderSuiteV1() { return &kOpenGL; }

}  // namespace testhost

// The image-effect suite over Effect, Clip, the clips' images and the host's image memory.
#include "host/ofx/OfxNames.h"
#include "host/ofx/OfxSuites.h"
#include "tools/testhost/ClipImages.h"
#include "tools/testhost/Effect.h"
#include "tools/testhost/Suites.h"

namespace testhost {
namespace {

// Every entry first asks intercepted; when it answers true, the rule's status goes back before the
// handle or arguments are checked, so an injected failure fires even for bad handles.
OfxStatus getPropertySet(OfxImageEffectHandle h, OfxPropertySetHandle* out) {
    OfxStatus status = kOfxStatOK;
    if (intercepted("getPropertySet", nullptr, &status)) return status;
    Effect* effect = Effect::fromHandle(h);
    // A handle that maps to no Effect is ErrBadHandle; a null output pointer is ErrValue, checked
    // only after the handle.
    if (!effect) return kOfxStatErrBadHandle;
    if (!out) return kOfxStatErrValue;
    *out = effect->properties().handle();
    return kOfxStatOK;
}

OfxStatus getParamSet(OfxImageEffectHandle h, OfxParamSetHandle* out) {
    OfxStatus status = kOfxStatOK;
    if (intercepted("getParamSet", nullptr, &status)) return status;
    Effect* effect = Effect::fromHandle(h);
    if (!effect) return kOfxStatErrBadHandle;
    if (!out) return kOfxStatErrValue;
    *out = effect->params().handle();
    return kOfxStatOK;
}

OfxStatus clipDefine(OfxImageEffectHandle h, const char* name, OfxPropertySetHandle* out) {
    OfxStatus status = kOfxStatOK;
    if (intercepted("clipDefine", nullptr, &status)) return status;
    Effect* effect = Effect::fromHandle(h);
    if (!effect) return kOfxStatErrBadHandle;
    if (!name || !out) return kOfxStatErrValue;
    *out = effect->defineClip(name).properties().handle();
    return kOfxStatOK;
}

OfxStatus clipGetHandle(OfxImageEffectHandle h, const char* name, OfxImageClipHandle* clip,
                        OfxPropertySetHandle* properties) {
    OfxStatus status = kOfxStatOK;
    if (intercepted("clipGetHandle", nullptr, &status)) return status;
    Effect* effect = Effect::fromHandle(h);
    if (!effect) return kOfxStatErrBadHandle;
    if (!clip) return kOfxStatErrValue;
    // A null name is answered like an unknown clip, with kOfxStatFailed rather than ErrValue.
    Clip* found = name ? effect->clip(name) : nullptr;
    if (!found) return kOfxStatFailed;  // as hosts answer a clip they do not have
    *clip = found->handle();
    // The property-set output is optional; a null pointer there is simply skipped.
    if (properties) *properties = found->properties().handle();
    return kOfxStatOK;
}

OfxStatus clipGetPropertySet(OfxImageClipHandle h, OfxPropertySetHandle* out) {
    OfxStatus status = kOfxStatOK;
    if (intercepted("clipGetPropertySet", nullptr, &status)) return status;
    Clip* clip = Clip::fromHandle(h);
    if (!clip) return kOfxStatErrBadHandle;
    if (!out) return kOfxStatErrValue;
    *out = clip->properties().handle();
    return kOfxStatOK;
}

OfxStatus clipGetImage(OfxImageClipHandle h, OfxTime time, const OfxRectD* region,
                       OfxPropertySetHandle* image) {
    OfxStatus status = kOfxStatOK;
    if (intercepted("clipGetImage", nullptr, &status)) return status;
    // After the failure hook, fetching is left entirely to getClipImage.
    return getClipImage(h, time, region, image);
}

OfxStatus clipReleaseImage(OfxPropertySetHandle image) {
    OfxStatus status = kOfxStatOK;
    if (intercepted("clipReleaseImage", nullptr, &status)) return status;
    // false asks for an image release rather than a texture release.
    return releaseClipImage(image, false);
}

OfxStatus clipGetRegionOfDefinition(OfxImageClipHandle h, OfxTime, OfxRectD* bounds) {
    OfxStatus status = kOfxStatOK;
    if (intercepted("clipGetRegionOfDefinition", nullptr, &status)) return status;
    Clip* clip = Clip::fromHandle(h);
    if (!clip) return kOfxStatErrBadHandle;
    if (!bounds) return kOfxStatErrValue;
    const double* rod = nullptr;
    // Reads the clip's four-value region of definition; any answer other than OK becomes
    // kOfxStatFailed. The time is ignored, so every time gets the same rectangle.
    if (clip->properties().getFirst<double>(kOfxImageEffectPropRegionOfDefinition, 4, rod) != kOfxStatOK)
        return kOfxStatFailed;
    *bounds = OfxRectD{rod[0], rod[1], rod[2], rod[3]};
    return kOfxStatOK;
}

int abortEffect(OfxImageEffectHandle) {
    OfxStatus status = kOfxStatOK;
    // The int result carries an injected status as the abort answer; otherwise the current host's
    // abortValue, or 0 without a host.
    if (intercepted("abort", nullptr, &status)) return status;
    TestHost* host = TestHost::current();
    return host ? host->abortValue() : 0;
}

OfxStatus imageMemoryAlloc(OfxImageEffectHandle h, size_t bytes, OfxImageMemoryHandle* out) {
    OfxStatus status = kOfxStatOK;
    if (intercepted("imageMemoryAlloc", nullptr, &status)) return status;
    TestHost* host = TestHost::current();
    // Without a current host the image-memory entries answer ErrFatal.
    if (!host) return kOfxStatErrFatal;
    // A null effect handle is accepted; only a non-null one that maps to no Effect is refused.
    if (h && !Effect::fromHandle(h)) return kOfxStatErrBadHandle;
    if (!out) return kOfxStatErrValue;
    return host->imageMemory().allocate(bytes, out);
}

OfxStatus imageMemoryFree(OfxImageMemoryHandle h) {
    OfxStatus status = kOfxStatOK;
    if (intercepted("imageMemoryFree", nullptr, &status)) return status;
    TestHost* host = TestHost::current();
    return host ? host->imageMemory().free(h) : kOfxStatErrFatal;
}

OfxStatus imageMemoryLock(OfxImageMemoryHandle h, void** data) {
    OfxStatus status = kOfxStatOK;
    if (intercepted("imageMemoryLock", nullptr, &status)) return status;
    TestHost* host = TestHost::current();
    if (!host) return kOfxStatErrFatal;
    if (!data) return kOfxStatErrValue;
    // Null data is refused here; stale or unknown handles are judged by ImageMemory.
    return host->imageMemory().lock(h, data);
}

OfxStatus imageMemoryUnlock(OfxImageMemoryHandle h) {
    OfxStatus status = kOfxStatOK;
    if (intercepted("imageMemoryUnlock", nullptr, &status)) return status;
    TestHost* host = TestHost::current();
    return host ? host->imageMemory().unlock(h) : kOfxStatErrFatal;
}

// Initialiser order must follow the members of OfxImageEffectSuiteV1; abortEffect fills the abort
// slot between the region query and the memory calls.
const OfxImageEffectSuiteV1 kSuite = {
    getPropertySet,   getParamSet,     clipDefine,      clipGetHandle,
    clipGetPropertySet, clipGetImage,  clipReleaseImage, clipGetRegionOfDefinition,
    abortEffect,      imageMemoryAlloc, imageMemoryFree, imageMemoryLock,
    imageMemoryUnlock};

}  // namespace

// Every caller gets the address of the same static table.
const void* imageEffectSuiteV1() { return &kSuite; }

}  // namespace testhost

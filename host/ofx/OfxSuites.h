// Our own declarations of the OpenFX host suites, members in published order.
#pragma once

#include "host/ofx/OfxCore.h"

extern "C" {

// Property access by name and index. The N variants read or write count values of one property in
// a single call, so the array passed must hold at least count elements.
struct OfxPropertySuiteV1 {
    OfxStatus (*propSetPointer)(OfxPropertySetHandle, const char* name, int index, void* value);
    OfxStatus (*propSetString)(OfxPropertySetHandle, const char* name, int index, const char* value);
    OfxStatus (*propSetDouble)(OfxPropertySetHandle, const char* name, int index, double value);
    OfxStatus (*propSetInt)(OfxPropertySetHandle, const char* name, int index, int value);
    OfxStatus (*propSetPointerN)(OfxPropertySetHandle, const char* name, int count, void* const* value);
    OfxStatus (*propSetStringN)(OfxPropertySetHandle, const char* name, int count, const char* const* value);
    OfxStatus (*propSetDoubleN)(OfxPropertySetHandle, const char* name, int count, const double* value);
    OfxStatus (*propSetIntN)(OfxPropertySetHandle, const char* name, int count, const int* value);
    OfxStatus (*propGetPointer)(OfxPropertySetHandle, const char* name, int index, void** value);
    // The returned char pointer is owned by the host; callers copy the text and do not free it.
    OfxStatus (*propGetString)(OfxPropertySetHandle, const char* name, int index, char** value);
    OfxStatus (*propGetDouble)(OfxPropertySetHandle, const char* name, int index, double* value);
    OfxStatus (*propGetInt)(OfxPropertySetHandle, const char* name, int index, int* value);
    OfxStatus (*propGetPointerN)(OfxPropertySetHandle, const char* name, int count, void** value);
    OfxStatus (*propGetStringN)(OfxPropertySetHandle, const char* name, int count, char** value);
    OfxStatus (*propGetDoubleN)(OfxPropertySetHandle, const char* name, int count, double* value);
    OfxStatus (*propGetIntN)(OfxPropertySetHandle, const char* name, int count, int* value);
    OfxStatus (*propReset)(OfxPropertySetHandle, const char* name);
    // Reports how many values the named property holds, which is the count to pass to the N
    // getters.
    OfxStatus (*propGetDimension)(OfxPropertySetHandle, const char* name, int* count);
};

// The host fills a table laid out exactly like this one, so members must stay in this order. Its
// 13 function pointers give the 104 bytes checked below.
struct OfxImageEffectSuiteV1 {
    OfxStatus (*getPropertySet)(OfxImageEffectHandle, OfxPropertySetHandle* propHandle);
    OfxStatus (*getParamSet)(OfxImageEffectHandle, OfxParamSetHandle* paramSet);
    OfxStatus (*clipDefine)(OfxImageEffectHandle, const char* name, OfxPropertySetHandle* propertySet);
    // Returns both the clip handle and its property set. LayerSet keeps both and reads the
    // connected flag from the property set.
    OfxStatus (*clipGetHandle)(OfxImageEffectHandle, const char* name, OfxImageClipHandle* clip,
                               OfxPropertySetHandle* propertySet);
    OfxStatus (*clipGetPropertySet)(OfxImageClipHandle, OfxPropertySetHandle* propHandle);
    // Each image obtained here is handed back through clipReleaseImage with the image handle it
    // returned.
    OfxStatus (*clipGetImage)(OfxImageClipHandle, OfxTime time, const OfxRectD* region,
                              OfxPropertySetHandle* imageHandle);
    OfxStatus (*clipReleaseImage)(OfxPropertySetHandle imageHandle);
    OfxStatus (*clipGetRegionOfDefinition)(OfxImageClipHandle, OfxTime time, OfxRectD* bounds);
    // Returns an int rather than a status. A nonzero value means the host wants the render
    // stopped, which Host::checkAbort turns into Interrupted.
    int (*abort)(OfxImageEffectHandle);
    OfxStatus (*imageMemoryAlloc)(OfxImageEffectHandle instanceHandle, size_t nBytes,
                                  OfxImageMemoryHandle* memoryHandle);
    OfxStatus (*imageMemoryFree)(OfxImageMemoryHandle);
    OfxStatus (*imageMemoryLock)(OfxImageMemoryHandle, void** returnedPtr);
    OfxStatus (*imageMemoryUnlock)(OfxImageMemoryHandle);
};

// Values travel through the variadic tail: pointers for gets, values for sets
// (double for double parameters, int for boolean, integer and choice).
struct OfxParameterSuiteV1 {
    OfxStatus (*paramDefine)(OfxParamSetHandle, const char* paramType, const char* name,
                             OfxPropertySetHandle* propertySet);
    OfxStatus (*paramGetHandle)(OfxParamSetHandle, const char* name, OfxParamHandle* param,
                                OfxPropertySetHandle* propertySet);
    OfxStatus (*paramSetGetPropertySet)(OfxParamSetHandle, OfxPropertySetHandle* propHandle);
    OfxStatus (*paramGetPropertySet)(OfxParamHandle, OfxPropertySetHandle* propHandle);
    // The variadic arguments follow C default promotion: float becomes double, and bool or short
    // becomes int. That is why Parameters.cpp passes only int, double, pointers and char pointers.
    OfxStatus (*paramGetValue)(OfxParamHandle, ...);
    OfxStatus (*paramGetValueAtTime)(OfxParamHandle, OfxTime time, ...);
    OfxStatus (*paramGetDerivative)(OfxParamHandle, OfxTime time, ...);
    // The 18 members, each 8 bytes, give the 144 bytes asserted below; inserting or dropping one
    // shifts every later member.
    OfxStatus (*paramGetIntegral)(OfxParamHandle, OfxTime time1, OfxTime time2, ...);
    OfxStatus (*paramSetValue)(OfxParamHandle, ...);
    OfxStatus (*paramSetValueAtTime)(OfxParamHandle, OfxTime time, ...);
    OfxStatus (*paramGetNumKeys)(OfxParamHandle, unsigned int* numberOfKeys);
    OfxStatus (*paramGetKeyTime)(OfxParamHandle, unsigned int nthKey, OfxTime* time);
    OfxStatus (*paramGetKeyIndex)(OfxParamHandle, OfxTime time, int direction, int* index);
    OfxStatus (*paramDeleteKey)(OfxParamHandle, OfxTime time);
    OfxStatus (*paramDeleteAllKeys)(OfxParamHandle);
    OfxStatus (*paramCopy)(OfxParamHandle paramTo, OfxParamHandle paramFrom, OfxTime dstOffset,
                           const OfxRangeD* frameRange);
    // paramEditBegin and paramEditEnd bracket a group of changes; each begin is matched by one
    // end.
    OfxStatus (*paramEditBegin)(OfxParamSetHandle, const char* name);
    OfxStatus (*paramEditEnd)(OfxParamSetHandle);
};

struct OfxMemorySuiteV1 {
    OfxStatus (*memoryAlloc)(void* handle, size_t nBytes, void** allocatedData);
    OfxStatus (*memoryFree)(void* allocatedData);
};

struct OfxMultiThreadSuiteV1 {
    // Runs func on nThreads threads, and each call receives its own index and the thread count, as
    // in OfxThreadFunctionV1.
    OfxStatus (*multiThread)(OfxThreadFunctionV1* func, unsigned int nThreads, void* customArg);
    OfxStatus (*multiThreadNumCPUs)(unsigned int* nCPUs);
    OfxStatus (*multiThreadIndex)(unsigned int* threadIndex);
    // Returns an int flag rather than a status: nonzero on a thread spawned by multiThread.
    int (*multiThreadIsSpawnedThread)(void);
    OfxStatus (*mutexCreate)(OfxMutexHandle* mutex, int lockCount);
    OfxStatus (*mutexDestroy)(OfxMutexHandle mutex);
    OfxStatus (*mutexLock)(OfxMutexHandle mutex);
    OfxStatus (*mutexUnLock)(OfxMutexHandle mutex);
    OfxStatus (*mutexTryLock)(OfxMutexHandle mutex);
};

// message is variadic like printf. Messages.cpp always passes "%s" with the text as its argument,
// so a per-cent sign in the text is never read as a format.
struct OfxMessageSuiteV1 {
    OfxStatus (*message)(void* handle, const char* messageType, const char* messageId,
                         const char* format, ...);
};

// V2 adds its two persistent-message functions after message, so a pointer to either suite reaches
// message at the same offset.
struct OfxMessageSuiteV2 {
    OfxStatus (*message)(void* handle, const char* messageType, const char* messageId,
                         const char* format, ...);
    OfxStatus (*setPersistentMessage)(void* handle, const char* messageType, const char* messageId,
                                      const char* format, ...);
    OfxStatus (*clearPersistentMessage)(void* handle);
};

struct OfxProgressSuiteV1 {
    OfxStatus (*progressStart)(void* effectInstance, const char* label);
    // progress is a fraction from 0 to 1. Progress.cpp treats kOfxStatReplyNo from this call as a
    // request to stop.
    OfxStatus (*progressUpdate)(void* effectInstance, double progress);
    OfxStatus (*progressEnd)(void* effectInstance);
};

// Fetched and kept, never called: its members stay opaque.
struct OfxInteractSuiteV1;

// clipLoadTexture pairs with clipFreeTexture the way clipGetImage pairs with clipReleaseImage.
struct OfxImageEffectOpenGLRenderSuiteV1 {
    OfxStatus (*clipLoadTexture)(OfxImageClipHandle clip, OfxTime time, const char* format,
                                 const OfxRectD* region, OfxPropertySetHandle* textureHandle);
    OfxStatus (*clipFreeTexture)(OfxPropertySetHandle textureHandle);
    OfxStatus (*flushResources)();
};

}  // extern "C"

// Each size is a count of 8-byte function pointers. The property and parameter suites have 18, the
// image-effect suite 13 and the multithread suite 9. Message V2, progress and OpenGL have 3 each,
// memory has 2 and message V1 has 1. A missing or extra member changes the size and stops the
// build.
static_assert(sizeof(OfxPropertySuiteV1) == 144, "property suite layout");
static_assert(sizeof(OfxImageEffectSuiteV1) == 104, "image-effect suite layout");
static_assert(sizeof(OfxParameterSuiteV1) == 144, "parameter suite layout");
static_assert(sizeof(OfxMemorySuiteV1) == 16, "memory suite layout");
static_assert(sizeof(OfxMultiThreadSuiteV1) == 72, "multithread suite layout");
static_assert(sizeof(OfxMessageSuiteV1) == 8, "message suite v1 layout");
static_assert(sizeof(OfxMessageSuiteV2) == 24, "message suite v2 layout");
static_assert(sizeof(OfxProgressSuiteV1) == 24, "progress suite layout");
static_assert(sizeof(OfxImageEffectOpenGLRenderSuiteV1) == 24, "OpenGL render suite layout");
// This is what lets showHostMessage take message from either suite and call it with the same
// arguments.
static_assert(offsetof(OfxMessageSuiteV2, message) == offsetof(OfxMessageSuiteV1, message),
              "both message suites begin with the same function");

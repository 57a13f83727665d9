// Our own declarations of the OpenFX C interface (API 1.x, LP64): core types,
// statuses, the host and plug-in records and the geometry structures.
#pragma once

#include <cstddef>

extern "C" {

typedef int OfxStatus;
typedef double OfxTime;

// Opaque handles: the structs are never defined, so host objects are only passed around as
// pointers and never dereferenced on this side.
typedef struct OfxPropertySetStruct* OfxPropertySetHandle;
typedef struct OfxParamStruct* OfxParamHandle;
typedef struct OfxParamSetStruct* OfxParamSetHandle;
typedef struct OfxImageEffectStruct* OfxImageEffectHandle;
typedef struct OfxImageClipStruct* OfxImageClipHandle;
typedef struct OfxImageMemoryStruct* OfxImageMemoryHandle;
typedef struct OfxMutexStruct* OfxMutexHandle;
typedef struct OfxInteractStruct* OfxInteractHandle;

// The single function through which the host sends every action to a plug-in. The action is named
// by string, and handle is untyped because its meaning depends on the action.
typedef OfxStatus(OfxPluginEntryPoint)(const char* action, const void* handle,
                                       OfxPropertySetHandle inArgs, OfxPropertySetHandle outArgs);
typedef void(OfxThreadFunctionV1)(unsigned int threadIndex, unsigned int threadMax, void* customArg);

// The host passes this through the plug-in's setHost. Suites are then obtained by name and version
// through fetchSuite, with the host property set as the first argument.
struct OfxHost {
    OfxPropertySetHandle host;
    const void* (*fetchSuite)(OfxPropertySetHandle host, const char* suiteName, int suiteVersion);
};

// The field order and widths must match the C layout the host expects; the static_asserts below
// check the 64-bit offsets.
struct OfxPlugin {
    const char* pluginApi;
    int apiVersion;
    const char* pluginIdentifier;
    unsigned int pluginVersionMajor;
    unsigned int pluginVersionMinor;
    void (*setHost)(OfxHost* host);
    OfxPluginEntryPoint* mainEntry;
};

struct OfxPointI { int x, y; };
struct OfxPointD { double x, y; };
struct OfxRangeI { int min, max; };
struct OfxRangeD { double min, max; };
struct OfxRectI { int x1, y1, x2, y2; };
struct OfxRectD { double x1, y1, x2, y2; };

}  // extern "C"

// These sizes hold under LP64 with 8-byte pointers. OfxHost is two pointers. In OfxPlugin, the
// 4-byte apiVersion is padded to 8, which puts pluginIdentifier at 16. The two unsigned versions
// fill 24 to 32, setHost sits at 32 and mainEntry at 40, for 48 in all.
static_assert(sizeof(OfxHost) == 16, "OfxHost layout");
static_assert(sizeof(OfxPlugin) == 48, "OfxPlugin layout");
static_assert(offsetof(OfxPlugin, pluginIdentifier) == 16, "OfxPlugin layout");
static_assert(offsetof(OfxPlugin, setHost) == 32, "OfxPlugin layout");
static_assert(sizeof(OfxRectI) == 16 && sizeof(OfxRectD) == 32, "rectangle layout");

// Status values.
constexpr OfxStatus kOfxStatOK = 0;
// kOfxStatFailed is a soft failure: LayerSet.cpp reads it from clipGetHandle as "no such clip"
// rather than throwing.
constexpr OfxStatus kOfxStatFailed = 1;
constexpr OfxStatus kOfxStatErrFatal = 2;
constexpr OfxStatus kOfxStatErrUnknown = 3;
constexpr OfxStatus kOfxStatErrMissingHostFeature = 4;
constexpr OfxStatus kOfxStatErrUnsupported = 5;
constexpr OfxStatus kOfxStatErrExists = 6;
constexpr OfxStatus kOfxStatErrFormat = 7;
constexpr OfxStatus kOfxStatErrMemory = 8;
constexpr OfxStatus kOfxStatErrBadHandle = 9;
constexpr OfxStatus kOfxStatErrBadIndex = 10;
constexpr OfxStatus kOfxStatErrValue = 11;
// Reply statuses answer a message and are not failures. Messages.cpp maps kOfxStatReplyYes to a
// yes reply and kOfxStatReplyNo to a no reply.
constexpr OfxStatus kOfxStatReplyYes = 12;
constexpr OfxStatus kOfxStatReplyNo = 13;
constexpr OfxStatus kOfxStatReplyDefault = 14;
constexpr OfxStatus kOfxStatErrImageFormat = 1000;

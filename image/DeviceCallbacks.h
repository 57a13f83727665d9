// The device's function table, supplied by whoever creates a device context.
// Every function takes the device and the context handle first and reports
// a failure by throwing. Entries sit at fixed positions; the positions this
// framework does not call are kept as placeholders.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/Device.h"

namespace ZQ::Image {

// Pixels in host memory as a copy reads or writes them. rowBytes is never
// negative: with format.rowOrder 2 data holds row bounds.y1 and the rows
// below it follow; with 0 data holds row bounds.y2 - 1 and the rows above follow.
struct HostImageDescription {
    Rect bounds;
    PixelFormat format;
    void* data = nullptr;
    int64_t rowBytes = 0;
};

// One end of a copy: host memory when host is set, else a device image.
struct DeviceCopyEnd {
    uint64_t image = 0;
    const HostImageDescription* host = nullptr;
};

using DevicePlaceholder = void (*)();

struct DeviceCallbacks {
    DevicePlaceholder reserved0;
    DevicePlaceholder reserved1;
    DevicePlaceholder reserved2;
    // The value a CPU render asks for, from the job's device value.
    uint64_t (*mapRenderValue)(void* device, void* context, uint64_t value);
    DevicePlaceholder reserved4;
    // Arguments after the code depend on it (see DeviceQuery); unused ones are 0.
    int32_t (*query)(void* device, void* context, int32_t code, intptr_t first, intptr_t second);
    void* (*queryValue)(void* device, void* context, int32_t code, intptr_t first, intptr_t second);
    DevicePlaceholder reserved7;
    DevicePlaceholder reserved8;
    DevicePlaceholder reserved9;
    DevicePlaceholder reserved10;
    uint64_t (*createImage)(void* device, void* context, const Rect* bounds, const PixelFormat* format,
                            int32_t kind);
    uint64_t (*createImageFromHost)(void* device, void* context, const Rect* bounds, const PixelFormat* format,
                                    const void* pixels, int64_t rowBytes, uint64_t transferValue);
    // object: a DeviceTexture for kind 9, a shared object for kind 10, null for kind 2.
    uint64_t (*createImageFromObject)(void* device, void* context, const Rect* bounds, const PixelFormat* format,
                                      const void* object, int32_t kind, intptr_t first, intptr_t second);
    DevicePlaceholder reserved14;
    void (*releaseImage)(void* device, void* context, uint64_t image);
    DevicePlaceholder reserved16;
    DevicePlaceholder reserved17;
    void (*markImage)(void* device, void* context, uint64_t image, int32_t mark);
    void (*copyImage)(void* device, void* context, const Rect* sourceBounds, const Rect* targetBounds,
                      const DeviceCopyEnd* source, const DeviceCopyEnd* target, uint64_t transferValue);
    void (*clearImage)(void* device, void* context, const Rect* bounds, uint64_t image);
    void (*exportImage)(void* device, void* context, uint64_t image, int32_t kind, DeviceTexture* texture);
    void (*finishImage)(void* device, void* context, uint64_t image, int32_t code, intptr_t first,
                        intptr_t second);
    // options and definitions are null when there are none.
    uint64_t (*buildProgram)(void* device, void* context, const char* source, const char* options,
                             const char* definitions);
    void (*releaseProgram)(void* device, void* context, uint64_t program);
    void (*runProgram)(void* device, void* context, uint64_t program, const Rect* outputBounds, uint64_t output,
                       const uint64_t* inputs, int64_t inputCount, const ProgramParam* params);
    // The kind the device's own object behind an image reports (4: made from
    // host pixels); only the device can look. Null reads as no such kind.
    int32_t (*imageKind)(void* device, void* context, uint64_t image);
};

#define ZQ_DEVICE_ENTRY_AT(member, position) \
    static_assert(offsetof(DeviceCallbacks, member) == (position) * sizeof(void*), #member " is out of place")
ZQ_DEVICE_ENTRY_AT(mapRenderValue, 3);
ZQ_DEVICE_ENTRY_AT(query, 5);
ZQ_DEVICE_ENTRY_AT(queryValue, 6);
ZQ_DEVICE_ENTRY_AT(createImage, 11);
ZQ_DEVICE_ENTRY_AT(createImageFromHost, 12);
ZQ_DEVICE_ENTRY_AT(createImageFromObject, 13);
ZQ_DEVICE_ENTRY_AT(releaseImage, 15);
ZQ_DEVICE_ENTRY_AT(markImage, 18);
ZQ_DEVICE_ENTRY_AT(copyImage, 19);
ZQ_DEVICE_ENTRY_AT(clearImage, 20);
ZQ_DEVICE_ENTRY_AT(exportImage, 21);
ZQ_DEVICE_ENTRY_AT(finishImage, 22);
ZQ_DEVICE_ENTRY_AT(buildProgram, 23);
ZQ_DEVICE_ENTRY_AT(releaseProgram, 24);
ZQ_DEVICE_ENTRY_AT(runProgram, 25);
ZQ_DEVICE_ENTRY_AT(imageKind, 26);
#undef ZQ_DEVICE_ENTRY_AT

// The context's answer to a query; arguments a code does not take are 0. A
// table without a query function answers no to everything.
inline int32_t queryDevice(const DeviceContext& context, int32_t code, intptr_t first = 0, intptr_t second = 0) {
    const DeviceCallbacks* table = context.callbacks;
    return table && table->query ? table->query(context.device, context.context, code, first, second) : 0;
}

}  // namespace ZQ::Image

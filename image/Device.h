// The device path's records. Nothing in the plug-in creates a device
// context, so on every render these stay empty and the CPU path runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "image/PixelFormat.h"
#include "image/Rect.h"

namespace ZQ::Image {

struct DeviceCallbacks;  // the device's function table, supplied with a context
class DeviceSession;     // the job a device evaluation runs for
struct ProgramCache;

struct DeviceContext {
    void* device = nullptr;
    const DeviceCallbacks* callbacks = nullptr;
    void* context = nullptr;
    const DeviceCallbacks* secondaryCallbacks = nullptr;
    void* secondaryContext = nullptr;
    ProgramCache* programCache = nullptr;
    PixelFormat format;
    uint8_t enabled = 0;
    uint8_t addFormatDefines = 0;
};

struct DeviceImage {
    DeviceContext* context = nullptr;
    uint64_t handle = 0;  // 0: none
    Rect bounds;
    PixelFormat format;
};

struct DeviceProgram {
    DeviceContext* context = nullptr;
    uint64_t handle = 0;  // 0: none
};

// One named parameter of a device program; a list ends with a null name.
struct ProgramParam {
    const char* name = nullptr;
    int32_t type = 0;  // 1 float, 2 two floats, 4 four floats, 5 int32
    uint32_t values[4] = {};
};

struct KernelSource {
    struct Chunk {
        const char* text;
        size_t size;
    };
    const Chunk* chunks = nullptr;  // ends with a null text
    std::string name;
    std::string source;
    std::string options;
};

}  // namespace ZQ::Image

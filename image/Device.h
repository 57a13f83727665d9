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
class ProgramCache;

struct DeviceContext {
    void* device = nullptr;
    const DeviceCallbacks* callbacks = nullptr;
    void* context = nullptr;
    // A second table and context of the same device, through which OpenGL textures come in.
    const DeviceCallbacks* secondaryCallbacks = nullptr;
    void* secondaryContext = nullptr;
    ProgramCache* programCache = nullptr;  // not owned
    PixelFormat format;
    uint8_t enabled = 0;
    // Programs convert the format themselves, so device images are described
    // with the identity order and no white level.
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
    const Chunk* chunks = nullptr;  // ends with a null text; not used for building
    std::string name;               // the program cache's key
    std::string source;
    std::string options;
};

// An OpenGL texture as the device wraps it.
struct DeviceTexture {
    int32_t name = 0;
    int32_t target = 0;
};

// What the device is asked through DeviceCallbacks::query.
enum DeviceQuery : int32_t {
    QueryInPlace = 1000,            // 1: an input's image may become the output's, with no result copy
    QueryMaxInputSize = 1002,       // largest input width or height; <= 0 no limit
    QueryMaxOutputSize = 1003,      // largest output width or height; <= 0 no limit
    QueryMemorySize = 1006,         // writes the device's bytes to a uint64; > 0 valid
    QueryWrapsTexture = 1025,       // (texture name, target) 1: wrapped directly
    QuerySharedObject = 1026,       // secondary table: an object the primary device can wrap
    QueryKeepsHostSource = 1039,    // 1: keep the CPU image alive while it is uploaded
    QueryTellsJobOfTransfer = 1040, // (context image, slot) 1: the job hears of each transfer
};

// Kinds of device images and marks.
enum DeviceImageKind : int32_t {
    DeviceImagePlain = 2,
    DeviceImageFromHost = 4,  // the mark of an image made from host pixels
    DeviceImageGlTexture = 9,
    DeviceImageShared = 10,
};

}  // namespace ZQ::Image

// A device for tests: its images are pixel buffers in host memory, its
// programs are test functions chosen by their source text. It counts every
// call, checks that each gets this device's handles, can be told to fail a
// chosen call, and notes releases of handles it does not hold. Its own table
// also serves as the secondary one, under a context handle of its own.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/Exception.h"
#include "host/ofx/Host.h"
#include "image/DeviceCallbacks.h"
#include "image/DeviceSession.h"

namespace support {

using ZQ::Image::DeviceCallbacks;
using ZQ::Image::DeviceContext;
using ZQ::Image::DeviceCopyEnd;
using ZQ::Image::DeviceTexture;
using ZQ::Image::HostImageDescription;
using ZQ::Image::PixelFormat;
using ZQ::Image::ProgramParam;
using ZQ::Image::Rect;

// The constructor points every entry of the callback table at a static member. Each entry gets
// this object back through the device pointer in the context, and the context pointer is used to
// tell primary calls from secondary ones.
class FakeDevice {
public:
    // Each value indexes calls and failAt; CallCount sizes those arrays.
    enum Call {
        MapRenderValue, Query, QueryValue, CreateImage, CreateImageFromHost, CreateImageFromObject, ReleaseImage,
        MarkImage, CopyImage, ClearImage, ExportImage, FinishImage, BuildProgram, ReleaseProgram, RunProgram,
        ImageKind, CallCount
    };

    // Rows from bounds.y1 down, packed.
    struct Image {
        Rect bounds;
        PixelFormat format;
        // Sized and zero-filled when the image is added.
        std::vector<unsigned char> pixels;
        // Set by markImage and returned by imageKind.
        int32_t mark = 0;
        int32_t kind = 0;  // as created; 0 from host pixels
        bool secondary = false;
    };
    struct Logged {
        Call call;
        bool secondary;  // through the secondary context
    };
    // One record per buildProgram call; a null options or definitions pointer is kept apart from
    // an empty string.
    struct Build {
        std::string source;
        bool hasOptions;  // null when false
        std::string options;
        bool hasDefinitions;
        std::string definitions;
    };
    struct Run {
        uint64_t program;
        uint64_t output;
        // Input image handles in the order the program received them.
        std::vector<uint64_t> inputs;
        // The names from the params list, up to its null-named end.
        std::vector<std::string> paramNames;
    };
    using Body = std::function<void(Image& output, const std::vector<const Image*>& inputs,
                                    const ProgramParam* params)>;

    // The primary and secondary contexts share one callback table; only the context token passed
    // back shows which one was used.
    FakeDevice() {
        table.mapRenderValue = &mapRenderValue;
        table.query = &query;
        table.queryValue = &queryValue;
        table.createImage = &createImage;
        table.createImageFromHost = &createImageFromHost;
        table.createImageFromObject = &createImageFromObject;
        table.releaseImage = &releaseImage;
        table.markImage = &markImage;
        table.copyImage = &copyImage;
        table.clearImage = &clearImage;
        table.exportImage = &exportImage;
        table.finishImage = &finishImage;
        table.buildProgram = &buildProgram;
        table.releaseProgram = &releaseProgram;
        table.runProgram = &runProgram;
        table.imageKind = &imageKind;
        context.device = this;
        context.callbacks = &table;
        context.context = &contextToken;
        context.secondaryCallbacks = &table;
        context.secondaryContext = &secondaryToken;
        context.enabled = 1;
    }
    FakeDevice(const FakeDevice&) = delete;
    FakeDevice& operator=(const FakeDevice&) = delete;

    // The nth call of that entry from now on throws ZQ::Exception.
    void failOn(Call call, int nth = 1) { failAt[call] = calls[call] + nth; }

    // Bytes per pixel: the component count times the size of one component.
    static size_t pixelBytes(const PixelFormat& format) {
        return size_t(format.components) * size_t(ZQ::Image::bytesPerComponent(format.componentType));
    }

    DeviceCallbacks table{};
    DeviceContext context;
    // Only the addresses of the two tokens matter; their values are never read.
    int contextToken = 0;
    int secondaryToken = 0;

    std::map<int32_t, int32_t> answers;  // query code -> answer, 0 when absent
    // The QueryMemorySize answer is written through the query's first argument.
    uint64_t memoryBytes = 0;            // QueryMemorySize answers 1 and this when not 0
    std::map<std::string, Body> bodies;  // program source -> what running it does

    // Call counts since construction. A failAt of 0 never matches, because a count is at least 1
    // after its increment.
    int calls[CallCount] = {};
    int failAt[CallCount] = {};
    int foreignHandles = 0;  // calls with another device's handles
    int unknownReleases = 0;
    std::map<uint64_t, Image> images;
    std::map<uint64_t, std::string> programs;
    std::vector<Build> builds;
    std::vector<Run> runs;
    std::vector<uint64_t> releasedPrograms;
    std::vector<Logged> log;
    std::vector<DeviceTexture> wrappedTextures;  // objects of kind 9
    std::vector<std::pair<int32_t, intptr_t>> queries;  // code, first argument

private:
    // Every callback starts here. The call is checked, logged and counted before any failure is
    // thrown, so a failing call still shows in calls and log.
    static FakeDevice& enter(void* device, void* context, Call call) {
        FakeDevice& self = *static_cast<FakeDevice*>(device);
        if (context != &self.contextToken && context != &self.secondaryToken) ++self.foreignHandles;
        self.log.push_back(Logged{call, context == &self.secondaryToken});
        if (++self.calls[call] == self.failAt[call]) throw ZQ::Exception("Fake device failure", std::to_string(call));
        return self;
    }

    // Images and programs draw handles from one counter, so no handle value is ever used for both.
    uint64_t add(Image image, void* context = nullptr) {
        image.secondary = context == &secondaryToken;
        image.pixels.assign(pixelBytes(image.format) * ZQ::Image::area(image.bounds), 0);
        images[++lastHandle] = std::move(image);
        return lastHandle;
    }

    // An unknown handle throws, so every callback that looks up an image rejects handles the
    // device does not hold.
    Image& image(uint64_t handle) {
        auto found = images.find(handle);
        if (found == images.end()) throw ZQ::Exception("Fake device has no image", std::to_string(handle));
        return found->second;
    }

    // Address of pixel (x, y) at one end of a copy.
    unsigned char* pixel(const DeviceCopyEnd& end, int32_t x, int32_t y) {
        // A host end is read through its own row layout.
        if (end.host) return hostPixel(*end.host, x, y);
        Image& held = image(end.image);
        // Device images are packed row by row from the bounds origin; e.g. in bounds {2, 0, 6, 3},
        // pixel (4, 1) is at index 1 × 4 + 2 = 6.
        const size_t index = size_t(int64_t(y) - held.bounds.y1) * size_t(ZQ::Image::width(held.bounds)) +
                             size_t(int64_t(x) - held.bounds.x1);
        return held.pixels.data() + index * pixelBytes(held.format);
    }

    static unsigned char* hostPixel(const HostImageDescription& memory, int32_t x, int32_t y) {
        // When rowOrder is 2, rows count down from bounds.y1. Otherwise the first row in memory is
        // y2 − 1; e.g. for y1 = 0 and y2 = 4, y = 0 is row 3.
        const int64_t row = memory.format.rowOrder == 2 ? int64_t(y) - memory.bounds.y1
                                                       : int64_t(memory.bounds.y2) - 1 - y;
        return static_cast<unsigned char*>(memory.data) + row * memory.rowBytes +
               (int64_t(x) - memory.bounds.x1) * int64_t(pixelBytes(memory.format));
    }

    // The result can be empty, in which case the loops that use it do nothing.
    static Rect overlap(const Rect& a, const Rect& b) {
        return Rect{std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
    }

    // Both ends use the same coordinates, so pixels are copied only where the two rectangles
    // overlap, with no offset.
    void copy(const Rect& from, const Rect& to, const DeviceCopyEnd& source, const DeviceCopyEnd& target,
              size_t bytes) {
        const Rect area = overlap(from, to);
        for (int32_t y = area.y1; y < area.y2; ++y)
            for (int32_t x = area.x1; x < area.x2; ++x) std::memmove(pixel(target, x, y), pixel(source, x, y), bytes);
    }

    static uint64_t mapRenderValue(void* device, void* context, uint64_t value) {
        enter(device, context, MapRenderValue);
        // Values pass through unchanged.
        return value;
    }
    static int32_t query(void* device, void* context, int32_t code, intptr_t first, intptr_t) {
        FakeDevice& self = enter(device, context, Query);
        self.queries.emplace_back(code, first);
        // When memoryBytes is set, first is taken as a pointer to a uint64_t to receive it.
        if (code == ZQ::Image::QueryMemorySize && self.memoryBytes != 0) {
            *reinterpret_cast<uint64_t*>(first) = self.memoryBytes;
            return 1;
        }
        auto answer = self.answers.find(code);
        return answer == self.answers.end() ? 0 : answer->second;
    }
    static void* queryValue(void* device, void* context, int32_t, intptr_t, intptr_t) {
        // Returns the device's address only as a non-null value.
        return &enter(device, context, QueryValue);
    }
    static uint64_t createImage(void* device, void* context, const Rect* bounds, const PixelFormat* format,
                                int32_t kind) {
        return enter(device, context, CreateImage).add(Image{*bounds, *format, {}, 0, kind}, context);
    }
    static uint64_t createImageFromHost(void* device, void* context, const Rect* bounds, const PixelFormat* format,
                                       const void* pixels, int64_t rowBytes, uint64_t) {
        FakeDevice& self = enter(device, context, CreateImageFromHost);
        // Added without a context, so images created from host pixels are never marked secondary.
        const uint64_t handle = self.add(Image{*bounds, *format, {}});
        const HostImageDescription memory{*bounds, *format, const_cast<void*>(pixels), rowBytes};
        const DeviceCopyEnd from{0, &memory}, to{handle};
        // The new image starts as a copy of the host pixels over its full bounds.
        self.copy(*bounds, *bounds, from, to, pixelBytes(*format));
        return handle;
    }
    static uint64_t createImageFromObject(void* device, void* context, const Rect* bounds,
                                          const PixelFormat* format, const void* object, int32_t kind, intptr_t,
                                          intptr_t) {
        FakeDevice& self = enter(device, context, CreateImageFromObject);
        // Only GL texture objects are recorded; other kinds are just created.
        if (kind == ZQ::Image::DeviceImageGlTexture)
            self.wrappedTextures.push_back(*static_cast<const DeviceTexture*>(object));
        return self.add(Image{*bounds, *format, {}, 0, kind}, context);
    }
    static void releaseImage(void* device, void* context, uint64_t handle) {
        FakeDevice& self = enter(device, context, ReleaseImage);
        // The release is counted as unknown when the handle is not held.
        if (self.images.erase(handle) == 0) ++self.unknownReleases;
    }
    static void markImage(void* device, void* context, uint64_t handle, int32_t mark) {
        enter(device, context, MarkImage).image(handle).mark = mark;
    }
    static void copyImage(void* device, void* context, const Rect* from, const Rect* to, const DeviceCopyEnd* source,
                          const DeviceCopyEnd* target, uint64_t) {
        FakeDevice& self = enter(device, context, CopyImage);
        // The bytes per pixel come from the source end.
        const PixelFormat& format = source->host ? source->host->format : self.image(source->image).format;
        self.copy(*from, *to, *source, *target, pixelBytes(format));
    }
    static void clearImage(void* device, void* context, const Rect* bounds, uint64_t handle) {
        FakeDevice& self = enter(device, context, ClearImage);
        Image& held = self.image(handle);
        // Only the part of the image inside the given bounds is zeroed.
        const Rect area = overlap(*bounds, held.bounds);
        const DeviceCopyEnd end{handle};
        for (int32_t y = area.y1; y < area.y2; ++y)
            for (int32_t x = area.x1; x < area.x2; ++x)
                std::memset(self.pixel(end, x, y), 0, pixelBytes(held.format));
    }
    static void exportImage(void* device, void* context, uint64_t, int32_t, DeviceTexture*) {
        enter(device, context, ExportImage);
    }
    static void finishImage(void* device, void* context, uint64_t handle, int32_t, intptr_t, intptr_t) {
        // Finishing only checks that the image exists.
        enter(device, context, FinishImage).image(handle);
    }
    static uint64_t buildProgram(void* device, void* context, const char* source, const char* options,
                                 const char* definitions) {
        FakeDevice& self = enter(device, context, BuildProgram);
        self.builds.push_back(Build{source, options != nullptr, options ? options : "", definitions != nullptr,
                                    definitions ? definitions : ""});
        // The source is kept under the new handle, so running the program can find its body.
        self.programs[++self.lastHandle] = source;
        return self.lastHandle;
    }
    static void releaseProgram(void* device, void* context, uint64_t program) {
        FakeDevice& self = enter(device, context, ReleaseProgram);
        if (self.programs.erase(program) == 0) ++self.unknownReleases;
        // Every release is recorded, including releases of unknown handles.
        self.releasedPrograms.push_back(program);
    }
    static void runProgram(void* device, void* context, uint64_t program, const Rect* bounds, uint64_t output,
                           const uint64_t* inputs, int64_t count, const ProgramParam* params) {
        FakeDevice& self = enter(device, context, RunProgram);
        Run run{program, output, {}, {}};
        std::vector<const Image*> sources;
        for (int64_t i = 0; i < count; ++i) {
            run.inputs.push_back(inputs[i]);
            sources.push_back(&self.image(inputs[i]));
        }
        // params must not be null; the list ends at the first entry whose name is null.
        for (const ProgramParam* param = params; param->name; ++param) run.paramNames.push_back(param->name);
        // The run is recorded before the body lookup, so a run that throws still appears.
        self.runs.push_back(run);
        // Bodies are matched on the exact source text that was built.
        auto body = self.bodies.find(self.programs.at(program));
        if (body == self.bodies.end()) throw ZQ::Exception("Fake device cannot run", self.programs.at(program));
        Image& target = self.image(output);
        // The output image must have exactly the bounds the run asks for.
        if (!(target.bounds == *bounds)) throw ZQ::Exception("Fake device output bounds", "differ");
        body->second(target, sources, params);
    }
    static int32_t imageKind(void* device, void* context, uint64_t handle) {
        // Answers with the mark set by markImage; an unmarked image gives 0.
        return enter(device, context, ImageKind).image(handle).mark;
    }

    // Shared by images and programs; the first handle given out is 1.
    uint64_t lastHandle = 0;
};

// A job that counts what it is told.
class RecordingSession : public ZQ::Image::DeviceSession {
public:
    // Fixed, distinct values, so a test can tell which of the three it received.
    uint64_t transferValue() override { return 7; }
    uint64_t deviceValue() override { return 11; }
    uint64_t hostValue() override { return 13; }
    void beforeTransfer(ZQ::Host::OFX::ImageLayer*, ZQ::Image::ImageSlot*) override { ++transfers; }
    void beforeDeviceOutput(ZQ::Image::ImageSlot*, const Rect&) override { ++outputs; }

    // Counts beforeTransfer calls; outputs counts beforeDeviceOutput calls.
    int transfers = 0;
    int outputs = 0;
};

}  // namespace support

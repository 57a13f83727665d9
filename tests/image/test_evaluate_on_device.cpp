// Evaluating graphs on a device: the pixels equal the CPU's, whichever
// nodes run on the device, however the device transfers, and when a device
// step fails; and every device image and program goes back exactly once.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "image/ClearFilter.h"
#include "image/FilterLayer.h"
#include "image/Graph.h"
#include "image/PremultAlphaFilter.h"
#include "image/ProgramCache.h"
#include "image/UnmultAlphaFilter.h"
#include "support/FakeDevice.h"
#include "support/StubEffect.h"
#include "support/TestFilters.h"
#include "tools/testhost/TestHost.h"

namespace {

using namespace ZQ::Image;
using support::AddRedFilter;
using support::FakeDevice;

// Adds to red on the device too, through the program "addRed".
struct DeviceAddRed : AddRedFilter {
    using AddRedFilter::AddRedFilter;
    // Name and source are both "addRed", which SetUp binds to addRedOnDevice inside the fake
    // device.
    KernelSource kernelSource(ZQ::Host::OFX::Host*, DeviceContext*, const PixelFormat&) override {
        KernelSource kernel;
        kernel.name = kernel.source = "addRed";
        return kernel;
    }
    int64_t programParamCount(ZQ::Host::OFX::Host*, DeviceImage*, const uint64_t*, uint64_t) override { return 1; }
    // Delta is converted to float and copied bytewise into the first value slot. addRedOnDevice
    // copies the same bytes back out.
    void fillProgramParams(ProgramParam* params) override {
        const float value = float(delta);
        params[0].name = "delta";
        params[0].type = 1;
        std::memcpy(&params[0].values[0], &value, sizeof value);
    }
};

// Maps a device format back to a bit depth. Any component type other than float or unsigned byte
// counts as 16.
int32_t depthOf(const PixelFormat& format) {
    return format.componentType == ComponentFloat ? 32 : format.componentType == ComponentUnsignedByte ? 8 : 16;
}

using Nodes = std::vector<std::unique_ptr<FilterBase>>;

// Ownership stays in nodes and a typed raw pointer comes back, so builders can nest calls. Every
// node lives until its Nodes vector is destroyed.
template <class T, class... Args>
T* make(Nodes& nodes, Args&&... args) {
    nodes.push_back(std::make_unique<T>(std::forward<Args>(args)...));
    return static_cast<T*>(nodes.back().get());
}

struct GraphCase {
    const char* label;
    // Builds a fresh graph over the given leaf, so the CPU reference and the device run never
    // share nodes.
    FilterBase* (*build)(Nodes& nodes, FilterLayer* leaf);
    bool runsOnDevice;  // some node renders there
};

// Tests below reach into this list by position: index 2 is "device root" and index 3 is "device
// chain under premultiply".
const GraphCase graphCases[] = {
    {"layer then premultiply", [](Nodes& n, FilterLayer* leaf) -> FilterBase* {
         return make<PremultAlphaFilter>(n, leaf);
     }, false},
    {"clear", [](Nodes& n, FilterLayer*) -> FilterBase* { return make<ClearFilter>(n); }, true},
    {"device root", [](Nodes& n, FilterLayer* leaf) -> FilterBase* {
         return make<DeviceAddRed>(n, make<DeviceAddRed>(n, leaf, 5), 7);
     }, true},
    {"device chain under premultiply", [](Nodes& n, FilterLayer* leaf) -> FilterBase* {
         return make<PremultAlphaFilter>(n, make<DeviceAddRed>(n, make<DeviceAddRed>(n, leaf, 5), 7));
     }, true},
    {"shared device input", [](Nodes& n, FilterLayer* leaf) -> FilterBase* {
         FilterBase* shared = make<DeviceAddRed>(n, leaf, 3);
         // One node listed twice gives two consumer edges into the root.
         return make<DeviceAddRed>(n, std::initializer_list<FilterBase*>{shared, shared}, 1);
     }, true},
    {"clear under a device filter", [](Nodes& n, FilterLayer*) -> FilterBase* {
         return make<DeviceAddRed>(n, make<ClearFilter>(n), 9);
     }, true},
    {"CPU filter between device filters", [](Nodes& n, FilterLayer* leaf) -> FilterBase* {
         return make<DeviceAddRed>(n, make<UnmultAlphaFilter>(n, make<DeviceAddRed>(n, leaf, 3)), 4);
     }, true},
};

struct DeviceProfile {
    const char* label;
    std::vector<std::pair<int32_t, int32_t>> answers;
    bool flippedRows;  // source and destination with negative row bytes
};

// Each answer list is loaded into the fake device before a run, and "rows upwards" flips every
// host image instead.
const DeviceProfile profiles[] = {
    {"plain", {}, false},
    {"in place", {{QueryInPlace, 1}}, false},
    {"job hears transfers", {{QueryTellsJobOfTransfer, 1}, {QueryKeepsHostSource, 1}}, false},
    {"rows upwards", {}, true},
};

struct DeviceEvaluateTest : ::testing::Test {
    void SetUp() override {
        host.threading().setNumCPUs(2);
        device.context.programCache = cache.get();
        // The fake device calls this body whenever it runs a program built from "addRed".
        device.bodies["addRed"] = [this](FakeDevice::Image& out, const std::vector<const FakeDevice::Image*>& in,
                                         const ProgramParam* params) { addRedOnDevice(out, in, params); };
    }
    void TearDown() override {
        for (ImageLayer* image : {&source, &destination, &expected}) {
            image->releasePixels();
            image->memory.release();
        }
        // The cache holds built programs until it is destroyed, so it is reset before checking
        // that no programs are left.
        cache.reset();
        // Images and programs are checked to be empty, and no release may name an unknown or
        // foreign handle.
        EXPECT_TRUE(device.images.empty()) << device.images.size() << " device images left";
        EXPECT_TRUE(device.programs.empty()) << device.programs.size() << " programs left";
        EXPECT_EQ(device.unknownReleases, 0);
        EXPECT_EQ(device.foreignHandles, 0);
        EXPECT_EQ(host.memory().liveBlocks(), 0u);
        EXPECT_EQ(host.imageMemory().liveHandles(), 0u);
    }

    // What DeviceAddRed's bands do, over the device's own buffers.
    void addRedOnDevice(FakeDevice::Image& out, const std::vector<const FakeDevice::Image*>& in,
                        const ProgramParam* params) {
        float delta;
        std::memcpy(&delta, &params[0].values[0], sizeof delta);
        // Temporary layers that view the device buffers so the shared CPU row code can run over
        // them.
        ImageLayer output{&adaptor}, first{&adaptor}, second{&adaptor};
        describe(output, out);
        ImageLayer* inputs[2] = {&first, &second};
        for (size_t i = 0; i < in.size(); ++i) describe(*inputs[i], *in[i]);
        switch (output.bitDepth) {
        case 8: support::addRedRows<uint8_t>(output, inputs, in.size(), out.bounds, delta); break;
        case 16: support::addRedRows<uint16_t>(output, inputs, in.size(), out.bounds, delta); break;
        // Float pixels hold 8-bit values divided by 255, so delta is scaled the same way: 5 adds
        // 5/255.
        default: support::addRedRows<float>(output, inputs, in.size(), out.bounds, delta / 255.0); break;
        }
        // The pointers are cleared because they point into the fake device's buffers, not into
        // memory the layers allocated.
        output.data = first.data = second.data = nullptr;
    }
    static void describe(ImageLayer& layer, const FakeDevice::Image& image) {
        layer.bounds = image.bounds;
        layer.data = const_cast<unsigned char*>(image.pixels.data());
        // Rows are packed: width × pixel size. At 6 pixels of 8 bytes that is 48 bytes.
        layer.rowBytes = int32_t(width(image.bounds) * int64_t(FakeDevice::pixelBytes(image.format)));
        layer.bitDepth = depthOf(image.format);
        layer.components = int32_t(image.format.components);
    }

    void makeImages(int32_t depth, bool flipped) {
        ImageLayer format{&adaptor};
        format.bitDepth = depth;
        format.components = 4;
        format.isFloat = depth == 32;
        for (ImageLayer* image : {&source, &destination, &expected}) {
            image->allocateLike(format, area);
            if (flipped) {
                image->data = static_cast<char*>(image->data) + (height(area) - 1) * int64_t(image->rowBytes);
                image->rowBytes = -image->rowBytes;
            }
        }
        for (int32_t y = area.y1; y < area.y2; ++y)
            for (int32_t x = area.x1; x < area.x2; ++x) {
                // The values are in 8-bit units and stay at most 255: at (5, 4) they are 100, 100,
                // 120 and 210. 16-bit scales them by 257, so 255 maps to 65535, and float divides
                // them by 255.
                const double value[4] = {100, 20.0 * x, 30.0 * y, 50.0 + 40 * y};
                char* pixel = support::pixelAddress(source, x, y);
                for (int c = 0; c < 4; ++c) {
                    if (depth == 8) reinterpret_cast<uint8_t*>(pixel)[c] = uint8_t(value[c]);
                    if (depth == 16) reinterpret_cast<uint16_t*>(pixel)[c] = uint16_t(value[c] * 257);
                    if (depth == 32) reinterpret_cast<float*>(pixel)[c] = float(value[c] / 255);
                }
            }
        // Stale bytes, so a node that writes nothing shows.
        const int64_t rowLength = int64_t(depth / 8) * 4 * width(area);
        // The device result and the CPU reference start from the same stale bytes, so they can be
        // compared byte for byte.
        for (ImageLayer* image : {&destination, &expected})
            for (int32_t y = area.y1; y < area.y2; ++y)
                std::memset(support::pixelAddress(*image, area.x1, y), 0x5A, size_t(rowLength));
    }

    // Prepares the graph as evaluateGraph does and pulls its root on the device.
    void evaluateOnDevice(FilterBase* root) {
        pruneDeadConsumers(root);
        simplifyGraph(root);
        pruneDeadConsumers(root);
        requestRegion(root, destination.bounds);
        estimatePeakMemory(root, nullptr, pixelFormatOf(destination));
        ImageSlot slot;
        slot.cpu = ImageHandle::borrowed(&destination);
        // Starts writable because the destination is borrowed and no one else holds it.
        bool writable = true;
        root->evaluateOnDevice(&adaptor, &device.context, &job, &destination, &slot, &writable, 0);
    }

    void expectSamePixels() {
        // Only the pixel bytes of each row are compared: at 16 bits, 2 × 4 × 6 = 48.
        const int64_t bytes = int64_t(destination.bitDepth / 8) * destination.components * width(area);
        for (int32_t y = area.y1; y < area.y2; ++y)
            EXPECT_EQ(std::memcmp(support::pixelAddress(destination, area.x1, y),
                                  support::pixelAddress(expected, area.x1, y), size_t(bytes)),
                      0)
                << "row " << y;
    }

    testhost::TestHost host;
    testhost::Effect& effect = host.createEffect("OfxImageEffectContextFilter");
    support::StubEffect adaptor;
    bool attached = (adaptor.attach(host.ofxHost(), effect.handle(), nullptr, nullptr), true);
    FakeDevice device;
    std::unique_ptr<ProgramCache> cache = std::make_unique<ProgramCache>();
    support::RecordingSession job;
    const Rect area{0, 0, 6, 5};
    ImageLayer source{&adaptor};
    ImageLayer destination{&adaptor};
    ImageLayer expected{&adaptor};
};

// Sums the CPU render counts of the DeviceAddRed nodes only. On the device their work goes through
// addRedOnDevice, so 0 means every one of them ran there.
int cpuRendersOf(const Nodes& nodes) {
    int renders = 0;
    for (const auto& node : nodes)
        if (const auto* filter = dynamic_cast<const DeviceAddRed*>(node.get())) renders += filter->renders.load();
    return renders;
}

TEST_F(DeviceEvaluateTest, GivesTheCpuPixelsAtEveryDepthAndTransferStyle) {
    // 4 profiles × 3 depths × 7 graphs gives 84 runs, all sharing one fake device.
    for (const DeviceProfile& profile : profiles)
        for (int32_t depth : {8, 16, 32})
            for (const GraphCase& graph : graphCases) {
                SCOPED_TRACE(std::string(profile.label) + ", " + std::to_string(depth) + " bits, " + graph.label);
                device.answers.clear();
                for (const auto& answer : profile.answers) device.answers[answer.first] = answer.second;
                device.runs.clear();
                // Call counts add up across iterations, so clears are counted from this run's
                // starting value.
                const int cleared = device.calls[FakeDevice::ClearImage];
                makeImages(depth, profile.flippedRows);

                Nodes cpuNodes;
                FilterLayer cpuLeaf(&source);
                // The CPU reference is rendered into expected through a separate graph.
                evaluateGraph(graph.build(cpuNodes, &cpuLeaf), &adaptor, expected);
                {
                    Nodes nodes;
                    FilterLayer leaf(&source);
                    evaluateOnDevice(graph.build(nodes, &leaf));
                    EXPECT_EQ(cpuRendersOf(nodes), 0);
                }
                // A graph counts as run on the device if a program ran or the device cleared an
                // image.
                EXPECT_EQ(!device.runs.empty() || device.calls[FakeDevice::ClearImage] > cleared,
                          graph.runsOnDevice);
                expectSamePixels();
                EXPECT_TRUE(device.images.empty());
            }
}

TEST_F(DeviceEvaluateTest, InPlaceDeviceRendersIntoItsInputsImage) {
    device.answers[QueryInPlace] = 1;
    makeImages(8, false);
    Nodes nodes;
    FilterLayer leaf(&source);
    FilterBase* inner = make<DeviceAddRed>(nodes, &leaf, 5);
    FilterBase* root = make<PremultAlphaFilter>(nodes, make<DeviceAddRed>(nodes, inner, 7));
    evaluateOnDevice(root);
    ASSERT_EQ(device.runs.size(), 2u);
    // With QueryInPlace answered 1, the second run writes into its first input, which is also the
    // first run's output.
    EXPECT_EQ(device.runs[1].output, device.runs[1].inputs.at(0));
    EXPECT_EQ(device.runs[0].output, device.runs[1].output);
}

TEST_F(DeviceEvaluateTest, JobHearsOfTransfersWhenTheDeviceAsks) {
    makeImages(8, false);
    for (int32_t tell : {0, 1}) {
        device.answers[QueryTellsJobOfTransfer] = tell;
        job.transfers = job.outputs = 0;
        Nodes nodes;
        FilterLayer leaf(&source);
        evaluateOnDevice(make<DeviceAddRed>(nodes, &leaf, 5));  // one upload, one download
        // Only when the device asks does each transfer reach the job. The output is reported
        // either way.
        EXPECT_EQ(job.transfers, 2 * tell);
        EXPECT_EQ(job.outputs, 1);
    }
}

struct FailureCase {
    const char* label;
    FakeDevice::Call call;
};

const FailureCase failureCases[] = {
    {"making the output's device image", FakeDevice::CreateImage},
    {"uploading an input", FakeDevice::CreateImageFromHost},
    {"running the program", FakeDevice::RunProgram},
};

TEST_F(DeviceEvaluateTest, FailingDeviceStepRendersThatNodeOnTheCpu) {
    for (const FailureCase& failure : failureCases)
        for (const GraphCase* graph : {&graphCases[2], &graphCases[3]}) {
            SCOPED_TRACE(std::string(failure.label) + ", " + graph->label);
            makeImages(8, false);
            device.failOn(failure.call);
            Nodes cpuNodes;
            FilterLayer cpuLeaf(&source);
            evaluateGraph(graph->build(cpuNodes, &cpuLeaf), &adaptor, expected);
            {
                Nodes nodes;
                FilterLayer leaf(&source);
                evaluateOnDevice(graph->build(nodes, &leaf));
                EXPECT_EQ(cpuRendersOf(nodes), 1);
            }
            // failAt records where the failure was set to occur, and the call count must have
            // reached it.
            EXPECT_GE(device.calls[failure.call], device.failAt[failure.call]) << "the failure was not reached";
            expectSamePixels();
            EXPECT_TRUE(device.images.empty());
        }
}

TEST_F(DeviceEvaluateTest, FailedBuildLeavesEveryNodeOfThatNameOnTheCpu) {
    device.failOn(FakeDevice::BuildProgram);
    makeImages(8, false);
    // Two passes with one cache: the failed build is remembered, so the second pass does not try
    // again.
    for (int pass = 0; pass < 2; ++pass) {
        Nodes cpuNodes, nodes;
        FilterLayer cpuLeaf(&source), leaf(&source);
        evaluateGraph(graphCases[3].build(cpuNodes, &cpuLeaf), &adaptor, expected);
        evaluateOnDevice(graphCases[3].build(nodes, &leaf));
        EXPECT_EQ(cpuRendersOf(nodes), 2);
        expectSamePixels();
    }
    // One build attempt over both passes and all four device nodes, and no program ever ran.
    EXPECT_EQ(device.calls[FakeDevice::BuildProgram], 1);
    EXPECT_TRUE(device.runs.empty());
}

TEST_F(DeviceEvaluateTest, ProgramIsBuiltOnceForAllNodesAndReleasedOnce) {
    makeImages(8, false);
    {
        Nodes nodes;
        FilterLayer leaf(&source);
        evaluateOnDevice(graphCases[3].build(nodes, &leaf));
        EXPECT_EQ(device.calls[FakeDevice::BuildProgram], 1);
        EXPECT_EQ(device.runs.size(), 2u);
        // Both nodes run the same cached program object, passing the single parameter "delta".
        EXPECT_EQ(device.runs[0].program, device.runs[1].program);
        EXPECT_EQ(device.runs[0].paramNames, std::vector<std::string>{"delta"});
    }
    EXPECT_EQ(device.calls[FakeDevice::ReleaseProgram], 0);  // the cache still holds it
    cache.reset();
    EXPECT_EQ(device.calls[FakeDevice::ReleaseProgram], 1);
}

struct CapabilityCase {
    const char* label;
    int32_t maxOutput, maxInput;
    uint64_t memoryLimit, deviceMemory, peak;
    bool enabled;
    int32_t expected;
};

// The node asks for 10 × 10 and its input is 12 × 12. A limit of 0 means no limit. Without a node
// memory limit, the peak must fit in half the device's memory: 200 / 2 = 100.
const CapabilityCase capabilityCases[] = {
    {"no limits", 0, 0, 0, 0, UINT64_MAX, true, 1},
    {"output at the limit", 10, 0, 0, 0, 0, true, 1},
    {"output above the limit", 9, 0, 0, 0, 0, true, 0},
    {"input above the limit", 0, 11, 0, 0, 0, true, 0},
    {"input at the limit", 0, 12, 0, 0, 0, true, 1},
    {"peak at the node's limit", 0, 0, 100, 1000, 100, true, 1},
    {"peak above the node's limit", 0, 0, 100, 1000, 101, true, 0},
    {"peak at half the device", 0, 0, 0, 200, 100, true, 1},
    {"peak above half the device", 0, 0, 0, 200, 101, true, 0},
    {"disabled context", 0, 0, 0, 0, 0, false, 0},
};

TEST_F(DeviceEvaluateTest, CanRenderOnDeviceWithinTheDevicesLimits) {
    // A leaf given only a rectangle, used here to set the input size for the limit checks.
    FilterLayer leaf(Rect{0, 0, 12, 12});
    DeviceAddRed node(&leaf, 1);
    // Before prepareDevice there is no program, and a null context is refused as well.
    EXPECT_EQ(node.canRenderOnDevice(&device.context), 0) << "without a program";
    EXPECT_EQ(node.canRenderOnDevice(nullptr), 0);
    node.prepareDevice(&adaptor, &device.context, PixelFormat{});
    node.requestedRect = Rect{0, 0, 10, 10};
    leaf.requestedRect = Rect{0, 0, 12, 12};
    for (const CapabilityCase& c : capabilityCases) {
        SCOPED_TRACE(c.label);
        device.answers[QueryMaxOutputSize] = c.maxOutput;
        device.answers[QueryMaxInputSize] = c.maxInput;
        device.memoryBytes = c.deviceMemory;
        device.context.enabled = c.enabled;
        // The node's own limit is checked first: a peak of 101 against a limit of 100 fails even
        // though the device has 1000 bytes.
        node.memoryLimit = c.memoryLimit;
        node.peakMemory = c.peak;
        EXPECT_EQ(node.canRenderOnDevice(&device.context), c.expected);
    }
}

}  // namespace

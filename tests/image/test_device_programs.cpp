// Running a node's device program: its parameters, those of fused filters
// numbered by filter, and a node without a program refused.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "host/Exception.h"
#include "image/DevicePrograms.h"
#include "image/ProgramCache.h"
#include "support/FakeDevice.h"

namespace {

using namespace ZQ::Image;
using support::FakeDevice;

// A node with a program and scripted program parameters.
struct ParamNode : FilterBase {
    // Each pair is a parameter name and type, reported as this node's program parameters.
    explicit ParamNode(std::vector<std::pair<const char*, int32_t>> params = {}) : params(std::move(params)) {}
    const char* name() const override { return "params"; }
    // The kernel is named "params", the name the fixture registers a body for on the fake device.
    KernelSource kernelSource(ZQ::Host::OFX::Host*, DeviceContext*, const PixelFormat&) override {
        KernelSource kernel;
        kernel.name = kernel.source = "params";
        return kernel;
    }
    int64_t programParamCount(ZQ::Host::OFX::Host*, DeviceImage*, const uint64_t*, uint64_t) override {
        return int64_t(params.size());
    }
    // Writes one entry per scripted pair. The caller must supply room for programParamCount
    // entries.
    void fillProgramParams(ProgramParam* out) override {
        for (size_t i = 0; i < params.size(); ++i) out[i].name = params[i].first, out[i].type = params[i].second;
    }
    std::vector<std::pair<const char*, int32_t>> params;
};

struct DeviceProgramsTest : ::testing::Test {
    // Points the fake device context at the fixture's program cache, registers a body for "params"
    // that does nothing, and creates the 2x2 output image that the destructor releases.
    DeviceProgramsTest() {
        device.context.programCache = &cache;
        device.bodies["params"] = [](FakeDevice::Image&, const std::vector<const FakeDevice::Image*>&,
                                     const ProgramParam*) {};
        output.context = &device.context;
        output.bounds = Rect{0, 0, 2, 2};
        output.handle = device.table.createImage(&device, &device.contextToken, &output.bounds, &output.format, 2);
    }
    ~DeviceProgramsTest() override { device.table.releaseImage(&device, &device.contextToken, output.handle); }

    FakeDevice device;
    ProgramCache cache;
    DeviceImage output;
};

// prepareDevice comes first and sets node.program, whose handle the recorded run must carry along
// with the output image and the two parameter names in order.
TEST_F(DeviceProgramsTest, RenderDevicePassesTheNodesParameters) {
    ParamNode node({{"gain", 1}, {"bias", 5}});
    node.prepareDevice(nullptr, &device.context, PixelFormat{});
    node.renderDevice(nullptr, &output, nullptr, 0);
    ASSERT_EQ(device.runs.size(), 1u);
    EXPECT_EQ(device.runs[0].program, node.program->handle);
    EXPECT_EQ(device.runs[0].output, output.handle);
    EXPECT_EQ(device.runs[0].paramNames, (std::vector<std::string>{"gain", "bias"}));
}

// The node itself has no parameters. Each fused filter's names gain a suffix with its position
// among the fused filters: _0 for first, _1 for second.
TEST_F(DeviceProgramsTest, FusedParametersAreNumberedByFilter) {
    ParamNode node;
    node.prepareDevice(nullptr, &device.context, PixelFormat{});
    ParamNode first({{"gain", 1}, {"pad", 0}, {"bias", 2}, {"unused", 0}}), second({{"gain", 5}});
    node.fusedFilters = {&first, &second};
    runFusedProgram(node, nullptr, &output, nullptr, 0);
    ASSERT_EQ(device.runs.size(), 1u);
    EXPECT_EQ(device.runs[0].paramNames, (std::vector<std::string>{"gain_0", "pad_0", "bias_0", "gain_1"}));
}

// Without prepareDevice the node has no program. renderDevice must throw before anything runs on
// the device.
TEST_F(DeviceProgramsTest, NodeWithoutAProgramIsRefused) {
    ParamNode node;
    EXPECT_THROW(node.renderDevice(nullptr, &output, nullptr, 0), ZQ::Exception);
    EXPECT_TRUE(device.runs.empty());
}

}  // namespace

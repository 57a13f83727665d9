// The device passes of the parameterised filters: which program runs, on
// which inputs in which order, with which parameters. No device exists in
// the plug-in; these bind whoever adds one.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "image/ClearFilter.h"
#include "image/ProgramCache.h"
#include "image/blend/BlendFilter.h"
#include "image/blur/GaussianBlurFilter.h"
#include "image/colour/BalanceFilter.h"
#include "image/colour/HSVCCFilter.h"
#include "support/FakeDevice.h"

namespace {

using namespace ZQ::Image;
using support::FakeDevice;
using Names = std::vector<std::string>;

struct FilterDevicePassTest : ::testing::Test {
    // Both program names get bodies that write nothing, so a run only records the call in
    // device.runs. The three 2x2 images are created on the fake device, so their handles are real
    // device inputs and outputs.
    FilterDevicePassTest() {
        device.context.programCache = &cache;
        for (const char* program : {"own", "aux"})
            device.bodies[program] = [](FakeDevice::Image&, const std::vector<const FakeDevice::Image*>&,
                                        const ProgramParam*) {};
        for (DeviceImage* image : {&output, &first, &second}) {
            image->context = &device.context;
            image->bounds = Rect{0, 0, 2, 2};
            image->handle = device.table.createImage(&device, &device.contextToken, &image->bounds, &image->format, 2);
        }
    }
    // Releasing the images here keeps the fake device's image count balanced from one test to the
    // next.
    ~FilterDevicePassTest() override {
        for (DeviceImage* image : {&output, &first, &second})
            device.table.releaseImage(&device, &device.contextToken, image->handle);
    }

    // Gives the node a built program of its own and a second one.
    void build(FilterBase& node, ProgramHandle* aux = nullptr) {
        // The program is built into the node's own handle, so runs[].program can be compared with
        // node.program->handle. aux fills a second handle for filters that choose between two
        // programs.
        cache.getOrBuild(&device.context, node.program, "own", "own", "", nullptr);
        if (aux) cache.getOrBuild(&device.context, *aux, "aux", "aux", "", nullptr);
    }

    FakeDevice device;
    ProgramCache cache;
    DeviceImage output, first, second;
    ClearFilter leaf;
};

TEST_F(FilterDevicePassTest, BlendRunsItsProgramWithTheOpacityAndSwapsForTheSwappedNormal) {
    for (BlendMode mode : {BlendMode::Normal, BlendMode::LumaMask, BlendMode::NormalSwapped}) {
        device.runs.clear();
        // Both node inputs are the same leaf. The run sees the device handles passed to
        // renderDevice, not the node's inputs.
        BlendFilter blend(&leaf, &leaf, mode, 0.25f);
        build(blend);
        const uint64_t inputs[] = {first.handle, second.handle};
        blend.renderDevice(nullptr, &output, inputs, 0);
        ASSERT_EQ(device.runs.size(), 1u);
        const bool swapped = mode == BlendMode::NormalSwapped;
        EXPECT_EQ(device.runs[0].program, blend.program->handle);
        // Only NormalSwapped reverses the two device inputs; LumaMask keeps Normal's order. Every
        // mode sends the opacity as its sole parameter.
        EXPECT_EQ(device.runs[0].inputs, (std::vector<uint64_t>{swapped ? second.handle : first.handle,
                                                                 swapped ? first.handle : second.handle}));
        EXPECT_EQ(device.runs[0].paramNames, Names{"opacity"});
    }
}

TEST_F(FilterDevicePassTest, LevelsRunTheGammaProgramOnlyWhenGammaIsNotOne) {
    struct Case {
        float gamma;
        bool aux;
        Names params;
    };
    // Gamma 1 runs the main program with scale and offset alone. Any other value switches to the
    // auxiliary program and adds gamma, NaN included, since NaN never equals 1.
    const Case cases[] = {{1.0f, false, {"scale", "offset"}},
                          {2.0f, true, {"scale", "offset", "gamma"}},
                          {std::nanf(""), true, {"scale", "offset", "gamma"}}};
    for (const Case& c : cases) {
        device.runs.clear();
        BalanceFilter levels(&leaf, true, 0, 1, 0, 1, c.gamma);
        build(levels, &levels.auxProgram);
        const uint64_t inputs[] = {first.handle};
        levels.renderDevice(nullptr, &output, inputs, 0);
        ASSERT_EQ(device.runs.size(), 1u) << c.gamma;
        EXPECT_EQ(device.runs[0].program, (c.aux ? levels.auxProgram : levels.program)->handle) << c.gamma;
        EXPECT_EQ(device.runs[0].inputs, std::vector<uint64_t>{first.handle});
        EXPECT_EQ(device.runs[0].paramNames, c.params) << c.gamma;
    }
}

TEST_F(FilterDevicePassTest, HsvRunsItsOwnProgramUnlessOnlyTheValueScales) {
    struct Case {
        float hueShift, saturation;
        Names params;
    };
    // Hue shift 0 with saturation 1 leaves only a value scale, sent as scale and offset. Changing
    // either the hue or the saturation sends ccH and ccSV instead. The node's main program runs in
    // every case.
    const Case cases[] = {{0.0f, 1.0f, {"scale", "offset"}}, {0.0f, 0.0f, {"ccH", "ccSV"}}, {0.5f, 1.0f, {"ccH", "ccSV"}}};
    for (const Case& c : cases) {
        device.runs.clear();
        HSVCCFilter hsv(&leaf, true, 0, 1, 0, 1, 1.0f, c.hueShift, c.saturation, 0.75f);
        build(hsv, &hsv.auxProgram);
        const uint64_t inputs[] = {first.handle};
        hsv.renderDevice(nullptr, &output, inputs, 0);
        ASSERT_EQ(device.runs.size(), 1u);
        EXPECT_EQ(device.runs[0].program, hsv.program->handle);
        EXPECT_EQ(device.runs[0].paramNames, c.params);
    }
}

TEST_F(FilterDevicePassTest, BlurRunsTwoPassesThroughAnIntermediateItReleases) {
    for (bool threshold : {false, true}) {
        device.runs.clear();
        const float settings[] = {2.0f, 3.0f, 0.5f};
        GaussianBlurFilter blur(&leaf, settings, 0, 0);
        blur.useThreshold = threshold;
        build(blur, &blur.auxProgram);
        // The count is taken after build, so the intermediate that renderDevice creates and
        // releases must show up as no net change.
        const size_t images = device.images.size();
        const uint64_t inputs[] = {first.handle};
        blur.renderDevice(nullptr, &output, inputs, 0);
        ASSERT_EQ(device.runs.size(), 2u);
        // The first pass writes into an image the filter made itself, so its handle is read back
        // from the recorded run.
        const uint64_t intermediate = device.runs[0].output;
        EXPECT_EQ(device.runs[0].program, blur.auxProgram->handle);
        EXPECT_EQ(device.runs[0].inputs, std::vector<uint64_t>{first.handle});
        EXPECT_EQ(device.runs[0].paramNames, (Names{"support", "ksetup"}));
        EXPECT_EQ(device.runs[1].program, blur.program->handle);
        EXPECT_EQ(device.runs[1].output, output.handle);
        // With a threshold, the second pass also reads the original input, after the intermediate,
        // and receives thresh as a third parameter.
        const std::vector<uint64_t> sources =
            threshold ? std::vector<uint64_t>{intermediate, first.handle} : std::vector<uint64_t>{intermediate};
        const Names params = threshold ? Names{"support", "ksetup", "thresh"} : Names{"support", "ksetup"};
        EXPECT_EQ(device.runs[1].inputs, sources);
        EXPECT_EQ(device.runs[1].paramNames, params);
        EXPECT_EQ(device.images.size(), images) << "the intermediate goes back to the device";
    }
}

TEST_F(FilterDevicePassTest, BlurAsksTheDeviceWhetherItSamplesTheFormatLinearly) {
    const float settings[] = {2.0f, 2.0f, 0.0f};
    GaussianBlurFilter blur(&leaf, settings, 0, 0);
    // The fake device answers this query with 1, and prepareDevice reads the answer again for each
    // format.
    device.answers[1009] = 1;  // bytes only
    PixelFormat format;
    // One PixelFormat is reused across the loop, so each prepareDevice call must set
    // linearSampling afresh. It comes out true only for unsigned bytes.
    for (auto [type, linear] : {std::pair{ComponentUnsignedByte, true}, std::pair{ComponentUnsigned16, false},
                                std::pair{ComponentFloat, false}}) {
        format.componentType = type;
        blur.prepareDevice(nullptr, &device.context, format);
        EXPECT_EQ(blur.linearSampling, linear) << type;
    }
}

}  // namespace

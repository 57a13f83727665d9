// A 1920x1080 RGBA frame rendered through a loaded bundle's render action,
// and the time one memcpy of such a frame takes on this machine, so the
// figures are ratios that hold across machines.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "host/ofx/OfxNames.h"
#include "support/LoadedBundle.h"
#include "tools/testhost/Frame.h"
#include "tools/testhost/Param.h"

namespace bench {

constexpr int kWidth = 1920, kHeight = 1080;

struct Depth {
    const char* name;
    const char* ofx;
    int bytesPerChannel;
};
// One copy per source file: the depth names are internal to each.
const Depth kDepths[] = {{"8-bit", kOfxBitDepthByte, 1}, {"16-bit", kOfxBitDepthShort, 2},
                                {"float", kOfxBitDepthFloat, 4}};

inline size_t frameBytes(const Depth& d) { return size_t(kWidth) * kHeight * 4 * size_t(d.bytesPerChannel); }

// Seconds for one memcpy of a frame of this depth: the median of several,
// with both buffers touched first.
inline double memcpySeconds(const Depth& d) {
    std::vector<unsigned char> from(frameBytes(d), 1), to(frameBytes(d), 2);
    std::vector<double> times;
    for (int i = 0; i < 31; ++i) {
        const auto start = std::chrono::steady_clock::now();
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        times.push_back(took.count());
    }
    std::nth_element(times.begin(), times.begin() + 15, times.end());
    return times[15];
}

class FrameScene {
public:
    FrameScene(const std::string& bundle, const Depth& depth, int threads) : b_(bundle) {
        testhost::PropertySet context;
        context.setString(kOfxImageEffectPropContext, kOfxImageEffectContextFilter);
        // Clips and parameters as the bundle describes them.
        b_.call(kOfxActionDescribe);
        b_.call(kOfxImageEffectActionDescribeInContext, &context);
        testhost::Clip& source = b_.effect.defineClip("Source");
        testhost::Clip& output = b_.effect.defineClip("Output");
        testhost::ImageFormat format;
        format.depth = depth.ofx;
        for (testhost::Clip* clip : {&source, &output}) {
            clip->properties().setDoubles(kOfxImageEffectPropRegionOfDefinition, {0, 0, kWidth, kHeight});
            clip->properties().setInt(kOfxImageClipPropConnected, 1);
        }
        source.setFrame({0, 0, kWidth, kHeight}, format).fillPattern();
        output.setFrame({0, 0, kWidth, kHeight}, format);
        in_.setDouble(kOfxPropTime, 0.0);
        in_.setInts(kOfxImageEffectPropRenderWindow, {0, 0, kWidth, kHeight});
        in_.setDoubles(kOfxImageEffectPropRenderScale, {1.0, 1.0});
        b_.host.threading().setNumCPUs(threads);
    }

    testhost::TestHost& host() { return b_.host; }
    void setTime(double time) { in_.setDouble(kOfxPropTime, time); }
    // False when the bundle declared no parameter of that name.
    bool setParam(const std::string& name, double value) {
        testhost::Param* param = b_.effect.params().param(name);
        if (!param) return false;
        param->setNumbers({value});
        return true;
    }

    // False when the render did not answer OK.
    bool render() {
        b_.host.images().clear();
        b_.host.progress().clear();
        b_.host.memory().resetPeak();
        b_.host.imageMemory().cache().resetPeak();
        return b_.call(kOfxImageEffectActionRender, &in_, &out_) == kOfxStatOK;
    }

    // Host memory the plug-in held at once during the last render, both pools
    // together (an upper bound where it used both).
    size_t peakBytes() { return b_.host.memory().peakBytes() + b_.host.imageMemory().cache().peakBytes(); }

private:
    support::LoadedBundle b_;
    testhost::PropertySet in_, out_;
};

// Times the scene's renders; reports memcpys and the peak memory of a render.
inline void timeRenders(benchmark::State& state, FrameScene& scene, const Depth& depth) {
    const double copy = memcpySeconds(depth);
    double total = 0;
    size_t peak = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!scene.render()) state.SkipWithError("render failed");
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        total += took.count();
        peak = std::max(peak, scene.peakBytes());
    }
    state.counters["memcpys"] = total / double(state.iterations()) / copy;
    state.counters["peak MB"] = double(peak) / 1e6;
}

}  // namespace bench

// Frame renders of single blend modes through the graph test effect at every
// depth, once per kernel build: the bundle reads STROBIX_SIMD when it loads,
// so each case loads it under its own ceiling.
#include <memory>
#include <string>

#include "FrameScene.h"
#include "Register.h"
#include "support/SimdCeilings.h"

namespace {

// The effect's luminance mask, then Normal, SoftLight and Hue: the frame's
// plainest mix, a branchy formula with a square root, a colour mode.
const int kModes[] = {31, 0, 15, 26};
const char* const kCeilings[] = {"portable", "sse2", "ssse3", "sse41"};

// One frame render of a blend of the frame with itself, repeated.
void timeBlend(benchmark::State& state, int mode, const char* ceiling, const bench::Depth& depth, int threads) {
    std::unique_ptr<bench::FrameScene> scene;
    {
        const support::BundleCeiling limit(ceiling);
        scene = std::make_unique<bench::FrameScene>("GraphEffect", depth, threads);
    }
    scene->host().properties().setString("StrobixTest.Graph", "blend(layer, layer, " + std::to_string(mode) + ", 1)");
    // Untimed: the output's first touch would weigh on few iterations.
    if (!scene->render()) return state.SkipWithError("render failed");
    bench::timeRenders(state, *scene, depth);
}

}  // namespace

namespace bench {

void registerBlendBenchmarks(int allThreads) {
    for (const Depth& depth : kDepths)
        for (const int mode : kModes)
            for (const char* ceiling : kCeilings)
                for (int threads : {1, allThreads}) {
                    const std::string name = "blend " + std::to_string(mode) + "/" + depth.name + "/" + ceiling +
                                             "/threads:" + std::to_string(threads);
                    benchmark::RegisterBenchmark(name.c_str(),
                                                 [mode, ceiling, &depth, threads](benchmark::State& state) {
                                                     timeBlend(state, mode, ceiling, depth, threads);
                                                 })
                        ->UseManualTime()
                        ->Unit(benchmark::kMillisecond);
                }
}

}  // namespace bench

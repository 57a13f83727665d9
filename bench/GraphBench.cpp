// Frame renders of single filters through the graph test effect's render
// action. Each figure also comes as "memcpys": the time of one render over
// the time of one memcpy of the same frame, measured in the same run.
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "FrameScene.h"

namespace {

struct Case {
    const char* name;
    const char* graph;
};
const Case kCases[] = {
    {"blur sigma 30", "blur(layer, 30)"},
    {"blur sigma 15", "blur(layer, 15)"},
};

void renderFrames(benchmark::State& state, const Case& c, const bench::Depth& depth, int threads) {
    bench::FrameScene scene("GraphEffect", depth, threads);
    scene.host().properties().setString("StrobixTest.Graph", c.graph);
    const double copy = bench::memcpySeconds(depth);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!scene.render()) state.SkipWithError("render failed");
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        total += took.count();
    }
    state.counters["memcpys"] = total / double(state.iterations()) / copy;
}

}  // namespace

int main(int argc, char** argv) {
    const int all = int(std::max(1u, std::thread::hardware_concurrency()));
    for (const Case& c : kCases)
        for (const bench::Depth& depth : bench::kDepths)
            for (int threads : {1, all}) {
                const std::string name =
                    std::string(c.name) + "/" + depth.name + "/threads:" + std::to_string(threads);
                benchmark::RegisterBenchmark(name.c_str(), [&c, &depth, threads](benchmark::State& state) {
                    renderFrames(state, c, depth, threads);
                })->UseManualTime()->Unit(benchmark::kMillisecond);
            }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

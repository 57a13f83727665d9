// Frame renders of single filters through the graph test effect's render
// action, with the settings the flash effect gives them.
#include <string>

#include "FrameScene.h"
#include "Register.h"

namespace {

// Each graph is one filter of the flash graph at its default settings: the matte's levels and hsv
// passes, the blur deviation with Increase Quirky off (30) and on (15), and blend mode 31, the
// luminance mask.
struct Case {
    const char* name;
    const char* graph;
};
const Case kCases[] = {
    {"levels", "levels(layer, 0.11, 0.165, 0, 1, 1, 1)"},
    {"hsv", "hsv(layer, 0, 0, 1)"},
    {"blur sigma 30", "blur(layer, 30)"},
    {"blur sigma 15", "blur(layer, 15)"},
    {"blend 31", "blend(layer, layer, 31, 1)"},
    {"premultiply", "premult(layer)"},
};

}  // namespace

namespace bench {

void registerGraphBenchmarks(int allThreads) {
    for (const Case& c : kCases)
        for (const Depth& depth : kDepths)
            for (int threads : {1, allThreads}) {
                const std::string name = std::string(c.name) + "/" + depth.name + "/threads:" + std::to_string(threads);
                // c and depth are captured by reference, which holds because both point into
                // arrays with static storage that outlive every run.
                benchmark::RegisterBenchmark(name.c_str(), [&c, &depth, threads](benchmark::State& state) {
                    FrameScene scene("GraphEffect", depth, threads);
                    scene.host().properties().setString("StrobixTest.Graph", c.graph);
                    timeRenders(state, scene, depth);
                })->UseManualTime()->Unit(benchmark::kMillisecond);
            }
}

}  // namespace bench

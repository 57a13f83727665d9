// Frame renders of the flash effect through the real bundle's render action:
// a flash frame and a frame between flashes, with "Unmasked" off and on.
#include <string>

#include "FrameScene.h"
#include "Register.h"

namespace {

struct Frame {
    const char* name;
    double time;  // at the default "Quirk Time" of 3, frame 0 flashes and frame 2 does not
};
const Frame kFrames[] = {{"flash", 0.0}, {"between flashes", 2.0}};

}  // namespace

namespace bench {

void registerFlashBenchmarks(int allThreads) {
    for (const Frame& frame : kFrames)
        for (bool unmasked : {false, true})
            for (const Depth& depth : kDepths)
                for (int threads : {1, allThreads}) {
                    const std::string name = std::string("strobix/") + frame.name +
                                             (unmasked ? "/unmasked" : "/masked") + "/" + depth.name +
                                             "/threads:" + std::to_string(threads);
                    benchmark::RegisterBenchmark(
                        name.c_str(), [&frame, unmasked, &depth, threads](benchmark::State& state) {
                            FrameScene scene("Strobix", depth, threads);
                            if (!scene.setParam("unmasked", unmasked ? 1.0 : 0.0))
                                return state.SkipWithError("no parameter \"unmasked\"");
                            scene.setTime(frame.time);
                            timeRenders(state, scene, depth);
                        })
                        ->UseManualTime()
                        ->Unit(benchmark::kMillisecond);
                }
}

}  // namespace bench

// The host's progress bar and its request to stop. Spawned threads only read
// the stop flag: the host's progress and abort functions are for the thread
// that called the action.
#include <cstdint>

#include "host/Exception.h"
#include "host/ofx/Host.h"
#include "host/ofx/ProgressStage.h"

namespace ZQ::Host::OFX {

void foldProgressStages(const ProgressStage stages[4], uint64_t& done, uint64_t& total) {
    constexpr uint64_t kUnit = 1000;
    if (total == 0) {
        done = 0;
        total = 1;
    }
    for (int i = 0; i < 4; ++i) {
        const ProgressStage& s = stages[i];
        if (s.total < 2) continue;
        if (s.done < s.total) {
            done = s.done * kUnit + (s.span * done * kUnit) / total;
            total = s.total * kUnit;
        } else {
            done = total = s.total * kUnit;
        }
        // A wrapped total would divide by zero at the next stage.
        if (i < 3 && total == 0) {
            done = 0;
            total = 1;
        }
    }
}

void Host::checkAbort(int64_t threadTag) {
    if (interrupted.load(std::memory_order_relaxed)) throw Interrupted();
    if (threadTag != 0 || !imageEffectSuite) return;
    if (imageEffectSuite->abort(effect) != 0) {
        interrupted.store(true, std::memory_order_relaxed);
        throw Interrupted();
    }
}

void Host::reportProgress(int64_t threadTag, uint64_t done, uint64_t total) {
    // Called every few rows on every thread: a spawned one only tests the flag.
    if (interrupted.load(std::memory_order_relaxed)) throw Interrupted();
    if (!progressSuite || threadTag != 0) return;
    foldProgressStages(progressStages, done, total);
    if (!progressStarted) {
        // A host that refuses the bar gets no update; the next report asks again.
        if (progressSuite->progressStart(effect, progressLabel ? progressLabel : "Rendering...") != kOfxStatOK)
            return;
        progressStarted = true;
    }
    const double fraction = static_cast<double>(done) / static_cast<double>(total);
    if (progressSuite->progressUpdate(effect, fraction) == kOfxStatReplyNo) {
        interrupted.store(true, std::memory_order_relaxed);
        throw Interrupted();
    }
    if (progressStarted && done == total) {
        progressSuite->progressEnd(effect);
        progressStarted = false;
    }
}

}  // namespace ZQ::Host::OFX

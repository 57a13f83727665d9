/*
 * Runs a multithread request either inline, in index order, when already inside a job, or on a
 * pool rebuilt whenever the CPU setting changes; tIndex and tDepth are per thread, so each
 * function call sees its own index.
 */
#include "tools/testhost/Threading.h"

#include <algorithm>
#include <thread>

namespace testhost {
namespace {

thread_local unsigned tIndex = 0;
thread_local int tDepth = 0;  // jobs this thread is running an index of

// Makes the index visible to multiThreadIndex while func runs.
void runIndex(OfxThreadFunctionV1* func, unsigned index, unsigned count, void* arg) {
    // Saving and restoring the outer index returns the thread to the index it was running after an
    // inline nested job.
    const unsigned outerIndex = tIndex;
    tIndex = index;
    ++tDepth;
    func(index, count, arg);
    --tDepth;
    tIndex = outerIndex;
}

}  // namespace

Threading::Threading() : cpus_(std::max(std::thread::hardware_concurrency(), 1u)) {}

void Threading::setNumCPUs(unsigned n) { cpus_ = n; }

std::vector<unsigned> Threading::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

unsigned Threading::currentIndex() { return tIndex; }

OfxStatus Threading::run(OfxThreadFunctionV1* func, unsigned count, void* arg) {
    if (!func) return kOfxStatErrValue;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(count);
    }
    if (count == 0) return kOfxStatOK;
    if (tDepth > 0 || ThreadPool::onWorker()) {
        for (unsigned i = 0; i < count; ++i) runIndex(func, i, count, arg);
        return kOfxStatOK;
    }
    std::lock_guard<std::mutex> job(jobMutex_);
    const unsigned workers = std::max(cpus_.load(), 1u);
    // setNumCPUs(0) yields a one-worker pool; any change of the setting replaces the pool before
    // the job.
    if (!pool_ || pool_->workers() != workers) {
        pool_.reset();
        pool_ = std::make_unique<ThreadPool>(workers);
    }
    const ThreadPool::Task task = [&](unsigned i) { runIndex(func, i, count, arg); };
    if (callerFirst_)
        pool_->run(1, count, task, [&] { runIndex(func, 0, count, arg); });
    else
        pool_->run(0, count, task);
    return kOfxStatOK;
}

}  // namespace testhost

// The multithread suite's settings and its pool.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "host/ofx/OfxCore.h"
#include "tools/testhost/ThreadPool.h"

namespace testhost {

class Threading {
public:
    Threading();

    // What multiThreadNumCPUs reports (0 allowed); the pool has as many
    // workers, at least one. Default: the machine's.
    void setNumCPUs(unsigned n);
    unsigned numCPUs() const { return cpus_; }

    // Index 0 on the calling thread and the rest on the pool, as some hosts do.
    void setCallerRunsIndexZero(bool on) { callerFirst_ = on; }
    bool callerRunsIndexZero() const { return callerFirst_; }

    std::vector<unsigned> requests() const;  // nThreads of each multiThread call

    // Suite side. A call from inside a job (a worker, or index 0 on the
    // caller) runs inline, as nothing else can serve it without deadlock.
    OfxStatus run(OfxThreadFunctionV1* func, unsigned count, void* arg);
    static unsigned currentIndex();  // 0 outside a job
    static bool onSpawnedThread() { return ThreadPool::onWorker(); }

private:
    std::atomic<unsigned> cpus_;
    std::atomic<bool> callerFirst_{false};
    mutable std::mutex mutex_;  // requests_
    std::vector<unsigned> requests_;
    std::mutex jobMutex_;  // pool_
    std::unique_ptr<ThreadPool> pool_;
};

}  // namespace testhost

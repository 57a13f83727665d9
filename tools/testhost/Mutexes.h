// The multithread suite's mutexes: recursive, with accounting. Misuse (an
// unlock by a thread that does not hold it, destroying a held one) is answered
// with a status and counted instead of being undefined behaviour.
#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "host/ofx/OfxCore.h"

namespace testhost {

class Mutexes {
public:
    OfxStatus create(OfxMutexHandle* out, int lockCount);
    OfxStatus destroy(OfxMutexHandle handle);
    OfxStatus lock(OfxMutexHandle handle);
    OfxStatus unlock(OfxMutexHandle handle);
    OfxStatus tryLock(OfxMutexHandle handle);

    size_t live() const;
    size_t misuses() const { return misuses_; }

private:
    struct HostMutex {
        std::recursive_mutex mutex;
        std::atomic<std::thread::id> owner{};
        int depth = 0;  // touched only by the owner
    };
    HostMutex* find(OfxMutexHandle handle) const;
    static void acquired(HostMutex& m);

    mutable std::mutex mutex_;
    std::map<OfxMutexHandle, std::unique_ptr<HostMutex>> live_;
    std::atomic<size_t> misuses_{0};
};

}  // namespace testhost

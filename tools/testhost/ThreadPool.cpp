/*
 * Workers sleep on wake_ until a new generation or stop; run publishes a job under mutex_, each
 * worker claims indices with next_++, runs the task unlocked, and the one that drops remaining_ to
 * zero wakes run through done_.
 */
#include "tools/testhost/ThreadPool.h"

#include <algorithm>

namespace testhost {
namespace {

thread_local bool tWorker = false;

}  // namespace

ThreadPool::ThreadPool(unsigned workers) {
    // A request for zero workers gets one.
    workers = std::max(workers, 1u);
    threads_.reserve(workers);
    for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { work(); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

bool ThreadPool::onWorker() { return tWorker; }

void ThreadPool::run(unsigned begin, unsigned end, const Task& task, const std::function<void()>& alongside) {
    std::lock_guard<std::mutex> job(jobMutex_);
    const bool any = begin < end;
    if (any) {
        std::lock_guard<std::mutex> lock(mutex_);
        task_ = &task;
        next_ = begin;
        end_ = end;
        remaining_ = end - begin;
        ++generation_;
    }
    if (any) wake_.notify_all();
    if (alongside) alongside();
    // An empty range still runs alongside, then returns without touching the workers.
    if (!any) return;
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return remaining_ == 0; });
    task_ = nullptr;
}

void ThreadPool::work() {
    tWorker = true;
    std::uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // Comparing with the last generation seen keeps a worker from rejoining a job it already
        // drained.
        wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
        if (stop_) return;
        seen = generation_;
        while (next_ < end_) {
            const unsigned index = next_++;
            const Task& task = *task_;
            lock.unlock();
            task(index);
            lock.lock();
            if (--remaining_ == 0) done_.notify_all();
        }
    }
}

}  // namespace testhost

// A persistent pool of worker threads, as hosts keep one: starting threads
// for every call would cost more than the work they share.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace testhost {

class ThreadPool {
public:
    using Task = std::function<void(unsigned index)>;

    explicit ThreadPool(unsigned workers);  // at least one
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    unsigned workers() const { return static_cast<unsigned>(threads_.size()); }

    // Runs task(i) on the workers for every i in [begin, end), each exactly
    // once, and `alongside` on the calling thread meanwhile; returns when all
    // are done. One job runs at a time; a worker must not call run.
    void run(unsigned begin, unsigned end, const Task& task, const std::function<void()>& alongside = {});

    static bool onWorker();  // true on any pool's worker thread

private:
    void work();

    std::mutex jobMutex_;  // one job at a time
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const Task* task_ = nullptr;
    unsigned next_ = 0;
    unsigned end_ = 0;
    unsigned remaining_ = 0;
    std::uint64_t generation_ = 0;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace testhost

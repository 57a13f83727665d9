// Live handles of one kind, so a suite can answer a stale or foreign handle
// with a status instead of following it.
#pragma once

#include <mutex>
#include <shared_mutex>
#include <unordered_set>

namespace testhost {

class HandleRegistry {
public:
    void add(const void* p) {
        std::unique_lock<std::shared_mutex> lock(mutex_);
        live_.insert(p);
    }
    void remove(const void* p) {
        std::unique_lock<std::shared_mutex> lock(mutex_);
        live_.erase(p);
    }
    bool contains(const void* p) const {
        std::shared_lock<std::shared_mutex> lock(mutex_);
        return live_.count(p) != 0;
    }

private:
    mutable std::shared_mutex mutex_;
    std::unordered_set<const void*> live_;
};

}  // namespace testhost

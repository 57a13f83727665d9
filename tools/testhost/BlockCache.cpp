/*
 * An allocator with accounting, every member guarded by mutex_. allocate takes a block of the
 * exact size from the per-size cache unless fresh mode is on; otherwise it mallocs one,
 * poison-filled in fresh mode. release sends it back to that cache, or to free in fresh mode.
 * live_ maps each handed-out block to its size, which drives liveBytes_, the peak and the cache
 * slot on release.
 */
#include "tools/testhost/BlockCache.h"

#include <cstdlib>
#include <cstring>

namespace testhost {

// Frees the cached blocks, then any still handed out, whose pointers are then invalid.
BlockCache::~BlockCache() {
    purgeLocked();
    for (auto& entry : live_) std::free(entry.first);
}

void* BlockCache::allocate(size_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    void* block = nullptr;
    auto it = cached_.find(bytes);
    // Reuse needs an exact size match, and a reused block keeps whatever its last owner wrote.
    if (!fresh_ && it != cached_.end() && !it->second.empty()) {
        block = it->second.back();
        it->second.pop_back();
        ++reused_;
    } else {
        // A zero-byte request gets one byte so that malloc yields a distinct pointer; with fresh
        // off, the new bytes are left as malloc gives them.
        block = std::malloc(bytes ? bytes : 1);
        if (!block) return nullptr;
        if (fresh_) std::memset(block, poison_, bytes);
    }
    live_.emplace(block, bytes);
    liveBytes_ += bytes;
    if (liveBytes_ > peakBytes_) peakBytes_ = liveBytes_;
    ++total_;
    return block;
}

bool BlockCache::release(void* block) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = live_.find(block);
    if (it == live_.end()) return false;
    const size_t bytes = it->second;
    live_.erase(it);
    liveBytes_ -= bytes;
    // In fresh mode nothing is cached, so every later allocation is new and poisoned.
    if (fresh_)
        std::free(block);
    else
        cached_[bytes].push_back(block);
    return true;
}

void BlockCache::setFresh(bool fresh) {
    std::lock_guard<std::mutex> lock(mutex_);
    fresh_ = fresh;
    // Frees the blocks cached before, so their old contents never reappear if fresh is later
    // turned off again.
    if (fresh) purgeLocked();
}

bool BlockCache::fresh() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return fresh_;
}

void BlockCache::setPoison(unsigned char byte) {
    std::lock_guard<std::mutex> lock(mutex_);
    poison_ = byte;
}

unsigned char BlockCache::poison() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return poison_;
}

size_t BlockCache::liveBlocks() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return live_.size();
}

size_t BlockCache::liveBytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return liveBytes_;
}

size_t BlockCache::totalAllocations() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return total_;
}

size_t BlockCache::reusedAllocations() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return reused_;
}

size_t BlockCache::cachedBlocks() const {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t n = 0;
    for (auto& entry : cached_) n += entry.second.size();
    return n;
}

size_t BlockCache::peakBytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return peakBytes_;
}

void BlockCache::resetPeak() {
    std::lock_guard<std::mutex> lock(mutex_);
    // With 300 bytes live and a peak of 1000, the peak becomes 300 and grows from there.
    peakBytes_ = liveBytes_;
}

void BlockCache::purge() {
    std::lock_guard<std::mutex> lock(mutex_);
    purgeLocked();
}

// The caller holds mutex_, except for the destructor.
void BlockCache::purgeLocked() {
    for (auto& entry : cached_)
        for (void* block : entry.second) std::free(block);
    cached_.clear();
}

}  // namespace testhost

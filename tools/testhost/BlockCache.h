// Host memory with accounting. Like a host's cache allocator it hands a freed
// block of the same size out again, old contents and all; in fresh mode every
// block is new and filled with a poison byte, so reads of pixels nobody wrote
// show up in the results.
#pragma once

#include <cstddef>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace testhost {

class BlockCache {
public:
    BlockCache() = default;
    ~BlockCache();  // frees live and cached blocks
    BlockCache(const BlockCache&) = delete;
    BlockCache& operator=(const BlockCache&) = delete;

    void* allocate(size_t bytes);  // null when out of memory; 16-byte aligned
    bool release(void* block);     // false for a pointer it did not hand out

    void setFresh(bool fresh);  // turning it on drops the cache
    bool fresh() const;
    void setPoison(unsigned char byte);
    unsigned char poison() const;

    size_t liveBlocks() const;
    size_t liveBytes() const;
    size_t totalAllocations() const;
    size_t reusedAllocations() const;
    size_t cachedBlocks() const;
    // The most bytes live at once since the last reset.
    size_t peakBytes() const;
    void resetPeak();  // to the bytes live now
    void purge();  // frees the cached blocks

private:
    void purgeLocked();

    mutable std::mutex mutex_;
    bool fresh_ = false;
    unsigned char poison_ = 0xCD;
    std::unordered_map<void*, size_t> live_;
    std::unordered_map<size_t, std::vector<void*>> cached_;
    size_t liveBytes_ = 0;
    size_t peakBytes_ = 0;
    size_t total_ = 0;
    size_t reused_ = 0;
};

}  // namespace testhost

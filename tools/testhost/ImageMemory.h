// The image-effect suite's image memory: handles that are locked to reach
// their bytes, with accounting. A freed handle stays known, so a later use of
// it is answered kOfxStatErrBadHandle and counted as a misuse.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>

#include "host/ofx/OfxCore.h"
#include "tools/testhost/BlockCache.h"

namespace testhost {

class ImageMemory {
public:
    OfxStatus allocate(size_t bytes, OfxImageMemoryHandle* out);
    OfxStatus free(OfxImageMemoryHandle handle);
    OfxStatus lock(OfxImageMemoryHandle handle, void** data);
    OfxStatus unlock(OfxImageMemoryHandle handle);

    size_t liveHandles() const;
    size_t liveBytes() const;
    size_t lockedHandles() const;
    int lockCount(OfxImageMemoryHandle handle) const;  // -1 unless live
    size_t misuses() const;  // stale handles, unlocks without a lock

    BlockCache& cache() { return cache_; }

private:
    struct Block {
        void* data;
        size_t bytes;
        int locks = 0;
        bool freed = false;
    };
    Block* find(OfxImageMemoryHandle handle) const;  // live blocks only; counts misuses

    BlockCache cache_;  // destroyed last: blocks_ only points into it
    mutable std::mutex mutex_;
    std::map<OfxImageMemoryHandle, std::unique_ptr<Block>> blocks_;
    mutable size_t misuses_ = 0;
};

}  // namespace testhost

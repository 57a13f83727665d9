/*
 * Hands out image memory as Block records that live as long as the ImageMemory. allocate takes
 * bytes from the BlockCache and uses the new record's address as the handle. lock, unlock and free
 * all go through find, which refuses unknown or freed handles and counts each refusal. free
 * returns the bytes to the cache but keeps the record, marked freed, and the accounting queries
 * walk every record, skipping freed ones.
 */
#include "tools/testhost/ImageMemory.h"

namespace testhost {

// Const yet bumps the mutable misuses_; every caller already holds mutex_.
ImageMemory::Block* ImageMemory::find(OfxImageMemoryHandle handle) const {
    auto it = blocks_.find(handle);
    if (it == blocks_.end() || it->second->freed) {
        ++misuses_;
        return nullptr;
    }
    return it->second.get();
}

OfxStatus ImageMemory::allocate(size_t bytes, OfxImageMemoryHandle* out) {
    void* data = cache_.allocate(bytes);
    // A failed cache allocation leaves *out untouched and records nothing.
    if (!data) return kOfxStatErrMemory;
    auto block = std::make_unique<Block>(Block{data, bytes});
    // The record's own address is the handle; records are never reused.
    auto handle = reinterpret_cast<OfxImageMemoryHandle>(block.get());
    std::lock_guard<std::mutex> lock(mutex_);
    blocks_.emplace(handle, std::move(block));
    *out = handle;
    return kOfxStatOK;
}

OfxStatus ImageMemory::free(OfxImageMemoryHandle handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    Block* block = find(handle);
    if (!block) return kOfxStatErrBadHandle;
    cache_.release(block->data);
    block->data = nullptr;
    // Freeing drops any outstanding locks, so lockedHandles stops counting the block.
    block->locks = 0;
    block->freed = true;
    return kOfxStatOK;
}

OfxStatus ImageMemory::lock(OfxImageMemoryHandle handle, void** data) {
    std::lock_guard<std::mutex> lock(mutex_);
    Block* block = find(handle);
    if (!block) return kOfxStatErrBadHandle;
    ++block->locks;
    *data = block->data;
    return kOfxStatOK;
}

OfxStatus ImageMemory::unlock(OfxImageMemoryHandle handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    Block* block = find(handle);
    if (!block) return kOfxStatErrBadHandle;
    // An unlock without a matching lock is refused as ErrValue and counted, so the lock count
    // never goes below zero.
    if (block->locks == 0) {
        ++misuses_;
        return kOfxStatErrValue;
    }
    --block->locks;
    return kOfxStatOK;
}

size_t ImageMemory::liveHandles() const {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t n = 0;
    for (auto& entry : blocks_) n += !entry.second->freed;
    return n;
}

size_t ImageMemory::liveBytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t n = 0;
    for (auto& entry : blocks_)
        if (!entry.second->freed) n += entry.second->bytes;
    return n;
}

size_t ImageMemory::lockedHandles() const {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t n = 0;
    for (auto& entry : blocks_) n += entry.second->locks > 0;
    return n;
}

int ImageMemory::lockCount(OfxImageMemoryHandle handle) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = blocks_.find(handle);
    // Unknown and freed handles both give -1, and neither is counted as a misuse.
    return it == blocks_.end() || it->second->freed ? -1 : it->second->locks;
}

size_t ImageMemory::misuses() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return misuses_;
}

}  // namespace testhost

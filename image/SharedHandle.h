// A reference-counted handle to an image, a device image or a device
// program. A handle without a count does not own its object: the host's
// output image reaches the root that way and is never destroyed by it.
#pragma once

#include <atomic>
#include <cstdint>
#include <new>

namespace ZQ::Image {

// What destroying the last owning handle of each held type does.
template <class T>
void destroyShared(T* object) noexcept;

template <class T>
class SharedHandle {
public:
    SharedHandle() = default;
    SharedHandle(const SharedHandle& other) noexcept : object(other.object), count(other.count) { retain(); }
    SharedHandle& operator=(const SharedHandle& other) noexcept {
        if (this != &other) {
            release();
            object = other.object;
            count = other.count;
            retain();
        }
        return *this;
    }
    ~SharedHandle() { release(); }

    // A new owning handle, count 1. The object is destroyed if the count
    // cannot be allocated.
    static SharedHandle owning(T* object) {
        SharedHandle handle;
        try {
            handle.count = new std::atomic<int32_t>(1);
        } catch (...) {
            destroyShared(object);
            throw;
        }
        handle.object = object;
        return handle;
    }
    static SharedHandle borrowed(T* object) noexcept {
        SharedHandle handle;
        handle.object = object;
        return handle;
    }

    void release() noexcept {
        if (count && count->fetch_sub(1, std::memory_order_acq_rel) == 1) {
            destroyShared(object);
            delete count;
        }
        object = nullptr;
        count = nullptr;
    }

    T* get() const noexcept { return object; }
    T* operator->() const noexcept { return object; }
    T& operator*() const noexcept { return *object; }
    explicit operator bool() const noexcept { return object != nullptr; }
    bool owns() const noexcept { return count != nullptr; }

    T* object = nullptr;
    std::atomic<int32_t>* count = nullptr;

private:
    void retain() noexcept {
        if (count) count->fetch_add(1, std::memory_order_seq_cst);
    }
};

}  // namespace ZQ::Image

// A temporary device image that goes back to the device when the scope ends,
// also when a later device step throws.
#pragma once

#include <cstdint>

#include "image/DeviceCallbacks.h"

namespace ZQ::Image {

class ScopedDeviceImage {
public:
    ScopedDeviceImage(const DeviceCallbacks* table, void* device, void* context)
        : table(table), device(device), context(context) {}
    ScopedDeviceImage(const ScopedDeviceImage&) = delete;
    ScopedDeviceImage& operator=(const ScopedDeviceImage&) = delete;
    ~ScopedDeviceImage() { release(); }

    // Never throws: it runs while another failure may be on its way out.
    void release() noexcept {
        if (handle != 0 && table && table->releaseImage) {
            try {
                table->releaseImage(device, context, handle);
            } catch (...) {
            }
        }
        handle = 0;
    }
    // Hands the image over to a longer-lived owner.
    uint64_t take() noexcept {
        const uint64_t image = handle;
        handle = 0;
        return image;
    }

    const DeviceCallbacks* table;
    void* device;
    void* context;
    uint64_t handle = 0;
};

}  // namespace ZQ::Image

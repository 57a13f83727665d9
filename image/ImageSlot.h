// Where a node delivers its result: a CPU image, a device image, or both.
#pragma once

#include "host/ofx/ImageLayer.h"
#include "image/Device.h"
#include "image/SharedHandle.h"

namespace ZQ::Image {

template <>
void destroyShared<Host::OFX::ImageLayer>(Host::OFX::ImageLayer* image) noexcept;
template <>
void destroyShared<DeviceImage>(DeviceImage* image) noexcept;
template <>
void destroyShared<DeviceProgram>(DeviceProgram* program) noexcept;

using ImageHandle = SharedHandle<Host::OFX::ImageLayer>;
using DeviceImageHandle = SharedHandle<DeviceImage>;
using ProgramHandle = SharedHandle<DeviceProgram>;

struct ImageSlot {
    ImageHandle cpu;
    DeviceImageHandle device;

    ImageSlot() = default;
    ImageSlot(const ImageSlot&) = default;
    ImageSlot& operator=(const ImageSlot& other) {
        if (this != &other) {
            release();
            cpu = other.cpu;
            device = other.device;
        }
        return *this;
    }
    ~ImageSlot() { release(); }

    void release() noexcept {
        device.release();
        cpu.release();
    }
    bool empty() const noexcept { return !cpu && !device; }
};

// Releases a CPU image handle: at the last owner the image's pixels, its
// host memory and the layer go; the handle is cleared in every case.
void releaseImageHandle(ImageHandle* handle) noexcept;
// Releases a device image handle: at the last owner the device image goes
// back to its device and the record is freed.
void releaseDeviceImageHandle(DeviceImageHandle* handle) noexcept;
// Releases a program handle: at the last owner the program goes back to its
// device and the record is freed.
void releaseProgramHandle(ProgramHandle& program) noexcept;

}  // namespace ZQ::Image

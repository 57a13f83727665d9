// The job a device evaluation runs for: it hands out the values the device
// steps pass along and hears of transfers and new device outputs. Whoever
// creates a device context supplies it; the values mean what it decides.
#pragma once

#include <cstdint>

#include "host/ofx/ImageLayer.h"
#include "image/ImageSlot.h"
#include "image/Rect.h"

namespace ZQ::Image {

class DeviceSession {
public:
    virtual ~DeviceSession() = default;

    // Passed with every copy between host memory and the device.
    virtual uint64_t transferValue() = 0;
    // Given to renderDevice.
    virtual uint64_t deviceValue() = 0;
    // Meant for a CPU render; the CPU renders of this framework take none.
    virtual uint64_t hostValue() = 0;

    // Before slot's image moves between host and device, when the device
    // asks for it (QueryTellsJobOfTransfer).
    virtual void beforeTransfer(Host::OFX::ImageLayer* contextImage, ImageSlot* slot) = 0;
    // Before a device image is made over bounds for a node's output in out.
    virtual void beforeDeviceOutput(ImageSlot* out, const Rect& bounds) = 0;
};

}  // namespace ZQ::Image

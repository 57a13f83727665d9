#include "image/ImageSlot.h"

namespace ZQ::Image {

// No device context is ever made, so no record here holds a device object.
template <>
void destroyShared<DeviceImage>(DeviceImage* image) noexcept {
    delete image;
}

template <>
void destroyShared<DeviceProgram>(DeviceProgram* program) noexcept {
    delete program;
}

}  // namespace ZQ::Image

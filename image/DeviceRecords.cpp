#include "image/DeviceCallbacks.h"
#include "image/ImageSlot.h"

namespace ZQ::Image {

// The device objects go back to the device that made them. A release that
// throws is swallowed: the last owner may be let go while a failure unwinds.
template <>
void destroyShared<DeviceImage>(DeviceImage* image) noexcept {
    const DeviceCallbacks* table = image->context ? image->context->callbacks : nullptr;
    if (table && table->releaseImage && image->handle != 0) {
        try {
            table->releaseImage(image->context->device, image->context->context, image->handle);
        } catch (...) {
        }
    }
    delete image;
}

template <>
void destroyShared<DeviceProgram>(DeviceProgram* program) noexcept {
    const DeviceCallbacks* table = program->context ? program->context->callbacks : nullptr;
    if (table && table->releaseProgram && program->handle != 0) {
        try {
            table->releaseProgram(program->context->device, program->context->context, program->handle);
        } catch (...) {
        }
    }
    delete program;
}

void releaseDeviceImageHandle(DeviceImageHandle* handle) noexcept { handle->release(); }

void releaseProgramHandle(ProgramHandle& program) noexcept { program.release(); }

}  // namespace ZQ::Image

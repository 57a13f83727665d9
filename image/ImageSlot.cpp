#include "image/ImageSlot.h"

namespace ZQ::Image {

// The layer gives back its owned pixels and its host memory as it goes.
template <>
void destroyShared<Host::OFX::ImageLayer>(Host::OFX::ImageLayer* image) noexcept {
    delete image;
}

void releaseImageHandle(ImageHandle* handle) noexcept { handle->release(); }

}  // namespace ZQ::Image

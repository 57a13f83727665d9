// Moving images between host memory and the device.
#pragma once

#include "image/DeviceCallbacks.h"
#include "image/FilterBase.h"

namespace ZQ::Image {

// The format a device image of image gets: the image's own, with the
// identity order and no white level when the context's programs convert.
PixelFormat deviceFormatOf(const DeviceContext& context, const ImageLayer& image);

// image's pixels as a copy sees them, rows running forward in memory.
HostImageDescription describeHostMemory(const DeviceContext& context, const ImageLayer& image);

// A device image of the node's held OpenGL texture; an empty handle when
// the node holds no texture.
DeviceImageHandle uploadLayerImage(FilterBase& node, DeviceContext* context);

// Gives slot a device image of its CPU pixels; unless forced, nothing when
// it has one already. A slot without CPU pixels is left alone.
void ensureOnDevice(FilterBase& node, Host::OFX::Host* host, DeviceContext* context, DeviceSession* job,
                    ImageLayer* contextImage, ImageSlot* slot, bool force);

// Gives slot CPU pixels of its device image, allocated shaped like
// contextImage when it has none; unless forced, nothing when it has pixels.
void ensureOnHost(Host::OFX::Host* host, DeviceContext* context, DeviceSession* job, ImageLayer* contextImage,
                  ImageSlot* slot, bool force);

}  // namespace ZQ::Image

// The format of an image as the graph engine and the device path see it.
#pragma once

#include <cstdint>

#include "host/ofx/ImageLayer.h"
#include "image/Rect.h"

namespace ZQ::Image {

enum ComponentType : int32_t {
    ComponentUnsignedByte = 0,
    ComponentSignedByte = 1,
    ComponentUnsigned16 = 2,
    ComponentSigned16 = 3,
    ComponentHalf = 4,
    ComponentFloat = 5,
};

constexpr uint8_t kIdentitySwizzle = 0x1B;

struct PixelFormat {
    int64_t components = 4;
    float scale = 1.0f;
    int32_t componentType = ComponentUnsignedByte;
    uint8_t swizzle = kIdentitySwizzle;  // two bits per channel: positions of R, G, B, A
    int32_t rowOrder = 2;                // 2 rows run down in memory, 0 up
    int32_t whiteLevel = 0;              // of the 16-bit integer types only
};

// 0 for an unknown type, so an estimate over it counts nothing.
uint64_t bytesPerComponent(int32_t componentType);

// Bytes of an image of format's components and type over rect; saturates.
uint64_t imageBytes(int64_t components, int32_t componentType, const Rect& rect);

PixelFormat pixelFormatOf(const Host::OFX::ImageLayer& image);

}  // namespace ZQ::Image

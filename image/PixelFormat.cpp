/*
 * Sizes pixel buffers from a component type and a rectangle, and reads a host image layer into the
 * PixelFormat that the engine and the device path use.
 */
#include "image/PixelFormat.h"

namespace ZQ::Image {

uint64_t bytesPerComponent(int32_t componentType) {
    // Indexed by ComponentType: 1 byte for the byte types, 2 for the 16-bit and half types, and 4
    // for float.
    static constexpr uint64_t kBytes[] = {1, 1, 2, 2, 2, 4};
    return componentType >= 0 && componentType <= 5 ? kBytes[componentType] : 0;
}

uint64_t imageBytes(int64_t components, int32_t componentType, const Rect& rect) {
    const uint64_t perPixel = components > 0 ? uint64_t(components) * bytesPerComponent(componentType) : 0;
    const uint64_t pixels = area(rect);
    // Saturates instead of wrapping. For example, 4 float components (16 bytes) over a 100 by 50
    // rectangle give 80000.
    if (perPixel != 0 && pixels > UINT64_MAX / perPixel) return UINT64_MAX;
    return pixels * perPixel;
}

PixelFormat pixelFormatOf(const Host::OFX::ImageLayer& image) {
    PixelFormat format;
    // Any depth other than 32 or 16 counts as unsigned bytes.
    if (image.bitDepth == 32)
        format.componentType = ComponentFloat;
    else if (image.bitDepth == 16)
        format.componentType = image.isFloat                      ? ComponentHalf
                               : image.maxChannelValue() < 32768 ? ComponentSigned16
                                                                  : ComponentUnsigned16;
    else
        format.componentType = ComponentUnsignedByte;
    format.components = image.components;
    format.scale = 1.0f;
    int32_t positions[4];
    // Positions 0, 1, 2 and 3 pack to 0x1B, the identity. A false answer keeps that default.
    if (image.channelOrder(positions))
        format.swizzle = uint8_t((positions[0] << 6) + (positions[1] << 4) + (positions[2] << 2) + positions[3]);
    format.whiteLevel = format.componentType == ComponentUnsigned16 || format.componentType == ComponentSigned16
                            ? image.maxChannelValue()
                            : 0;
    // A negative stride means the rows run up in memory.
    format.rowOrder = image.rowBytes >= 0 ? 2 : 0;
    return format;
}

}  // namespace ZQ::Image

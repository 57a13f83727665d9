/*
 * Composites a value mode's blend pixel over the bottom at 8 and 16 bits. One template normalises
 * the bottom's alpha and the blend pixel's alpha scaled by the opacity, takes their union and the
 * top's weight, then mixes each raw channel through composite; both overloads only instantiate it.
 */
#include "image/blend/MixModeResult.h"

#include "image/blend/BlendPixel.h"

namespace ZQ::Image {
namespace {

template <class T>
Packed<T> mix(const T* bottom, const T* top, const T* blend, float op) {
    constexpr float W = Channel<T>::white;
    const float ab = float(bottom[3]) / W;
    const float at = (float(blend[3]) * op) / W;
    const float aout = unionAlpha(ab, at);
    const float k = topWeight(at, aout);
    T out[4];
    out[3] = quantiseRaw<T>(aout * W);
    for (int c = 0; c < 3; ++c) out[c] = quantiseRaw<T>(composite(float(blend[c]), float(top[c]), float(bottom[c]), ab, k));
    return packPixel(out);
}

}  // namespace

uint32_t mixModeResult(const uint8_t* bottom, const uint8_t* top, const uint8_t* blend, float op) {
    return mix(bottom, top, blend, op);
}

uint64_t mixModeResult(const uint16_t* bottom, const uint16_t* top, const uint16_t* blend, float op) {
    return mix(bottom, top, blend, op);
}

}  // namespace ZQ::Image

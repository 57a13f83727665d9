#include "image/blend/ContrastModes.h"

#include <cmath>
#include <cstring>

#include "image/blend/BlendValueModes.h"

namespace ZQ::Image {
namespace {

// V is the bottom drawn towards 0.5 as its alpha falls, so a transparent
// bottom lights the top as mid grey would. The root is taken only from
// 0.25 up, so a float V below 0 never reaches it.
float softLightColour(float cb, float ct, float ab, float k) {
    const float v = (cb - 0.5f) * ab + 0.5f;
    const float d = v < 0.25f ? ((16.0f * v - 12.0f) * v + 4.0f) * v : std::sqrt(v);
    const float x = ct < 0.5f ? v - (1.0f - v) * ((1.0f - (ct + ct)) * v) : v + (d - v) * ((ct + ct) - 1.0f);
    return (x - cb) * k + cb;
}

template <class T, class Result>
Result softLight(const T* bottomAddress, const T* topAddress, float op) {
    T bottom[4], top[4];
    std::memcpy(bottom, bottomAddress, sizeof bottom);
    std::memcpy(top, topAddress, sizeof top);
    const float ab = normalise(bottom[3]);
    const float at = effectiveAlpha(top[3], op);
    const float aout = unionAlpha(ab, at);
    const float k = topWeight(at, aout);
    T out[4];
    for (int c = 0; c < 3; ++c)
        out[c] = storeNormalised<T>(softLightColour(normalise(bottom[c]), normalise(top[c]), ab, k));
    out[3] = storeNormalised<T>(aout);
    Result result;
    static_assert(sizeof result == sizeof out);
    std::memcpy(&result, out, sizeof result);
    return result;
}

}  // namespace

uint32_t softLightPixel(const uint8_t* bottom, const uint8_t* top, float op) {
    return softLight<uint8_t, uint32_t>(bottom, top, op);
}

uint64_t softLightPixel(const uint16_t* bottom, const uint16_t* top, float op) {
    return softLight<uint16_t, uint64_t>(bottom, top, op);
}

FloatPixel softLightPixel(const float* bottom, const float* top, float op) {
    return softLight<float, FloatPixel>(bottom, top, op);
}

}  // namespace ZQ::Image

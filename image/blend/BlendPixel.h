// What every portable blend kernel shares: channel conversions, the alpha
// arithmetic of the composite, and pixels moved through memcpy so that rows
// of any alignment work and an output may be either input.
#pragma once

#include <cstdint>
#include <cstring>

namespace ZQ::Image {

template <class T>
struct Channel;
template <>
struct Channel<uint8_t> {
    using Packed = uint32_t;  // R | G << 8 | B << 16 | A << 24
    static constexpr float white = 255.0f;
};
template <>
struct Channel<uint16_t> {
    using Packed = uint64_t;  // the same order in 16-bit lanes
    static constexpr float white = 65535.0f;
};
template <>
struct Channel<float> {
    static constexpr float white = 1.0f;
};

template <class T>
using Packed = typename Channel<T>::Packed;

// c / W as one float division; float channels are used as stored.
template <class T>
inline float normalise(T c) {
    if constexpr (sizeof(T) == 4) return c;
    else return float(c) / Channel<T>::white;
}

// A value in raw units stored as trunc(x + 0.5), limited to [0, W]; NaN stores 0.
template <class T>
inline T quantiseRaw(float x) {
    const float rounded = x + 0.5f;
    if (!(rounded > 0.0f)) return 0;
    if (rounded >= Channel<T>::white) return T(Channel<T>::white);
    return T(rounded);
}

// A normalised value stored as trunc(v * W + 0.5), limited to [0, W].
template <class T>
inline T quantise(float v) {
    return quantiseRaw<T>(v * Channel<T>::white);
}

// At' from a stored alpha: (At_raw * op) / W, or At * op in float.
template <class T>
inline float effectiveAlpha(T rawAlpha, float op) {
    if constexpr (sizeof(T) == 4) return rawAlpha * op;
    else return (float(rawAlpha) * op) / Channel<T>::white;
}

// Aout = (Ab + At') - Ab * At'.
inline float unionAlpha(float ab, float at) { return (ab + at) - ab * at; }

// k = At' / Aout, or At' when Aout is 0, negative or not a number.
inline float topWeight(float at, float aout) { return aout > 0.0f ? at / aout : at; }

// out = ((((B - Ct) * Ab) + Ct) - Cb) * k + Cb, in this order.
inline float composite(float blend, float ct, float cb, float ab, float k) {
    return ((((blend - ct) * ab) + ct) - cb) * k + cb;
}

// (0.3 R + 0.59 G) + 0.11 B, on whatever units the channels are given in.
inline float luminance(float r, float g, float b) { return (0.3f * r + 0.59f * g) + 0.11f * b; }

template <class T>
inline void loadPixel(T (&pixel)[4], const void* address) {
    std::memcpy(pixel, address, sizeof pixel);
}
template <class T>
inline void storePixel(void* address, const T (&pixel)[4]) {
    std::memcpy(address, pixel, sizeof pixel);
}

// Packed pixels have the stored channel order, so on this little-endian
// target the packed word and the four channels share one byte layout.
template <class T>
inline Packed<T> packPixel(const T (&pixel)[4]) {
    Packed<T> packed;
    std::memcpy(&packed, pixel, sizeof packed);
    return packed;
}
template <class T>
inline void unpackPixel(T (&pixel)[4], Packed<T> packed) {
    std::memcpy(pixel, &packed, sizeof packed);
}

}  // namespace ZQ::Image

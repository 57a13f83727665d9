// The HSV colour correction of one pixel, written once for the portable
// kernel and every instruction-set build. Build is a tag type that supplies
// what a build does its own way:
//   static float floor(float x);          // toward minus infinity
//   static int32_t truncToInt32(float x); // NaN and values outside int32 give INT32_MIN
// Each build instantiates this with a tag declared in its own namespace, in
// code compiled with only its own flag, so the linker cannot hand one
// build's copy to another. For the same reason everything here depends on
// Build, and nothing here is a plain inline function.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "image/colour/HsvccOp.h"

namespace ZQ::Image {

// Integer channels: 0..white in, clamped to 0..white and truncated out;
// NaN stores 0.
template <class T, class Build>
struct HsvChannel {
    static constexpr float white = float(T(~T(0)));

    static float load(const unsigned char* p) {
        T value;
        std::memcpy(&value, p, sizeof value);
        return float(value);
    }

    static void store(unsigned char* p, float c) {
        float v = c * white;
        v = v > 0.0f ? v : 0.0f;
        const T stored = v > white ? T(~T(0)) : T(v);
        std::memcpy(p, &stored, sizeof stored);
    }
};

// Float channels pass through unclamped.
template <class Build>
struct HsvChannel<float, Build> {
    static constexpr float white = 1.0f;

    static float load(const unsigned char* p) {
        float value;
        std::memcpy(&value, p, sizeof value);
        return value;
    }

    static void store(unsigned char* p, float c) { std::memcpy(p, &c, sizeof c); }
};

// Source RGB to HSV, hue rotated, saturation and value scaled, back to RGB;
// the alpha is the source's, bit for bit. Pixels may sit at any address and
// out may be in, so the pixel is read whole before it is written.
template <class T, class Build>
void hsvPixel(const HsvccOp& op, unsigned char* out, const unsigned char* in) {
    using Channel = HsvChannel<T, Build>;
    constexpr float W = Channel::white;
    float R = Channel::load(in);
    float G = Channel::load(in + sizeof(T));
    float B = Channel::load(in + 2 * sizeof(T));
    if constexpr (!std::is_same_v<T, float>) {
        R = R / W;
        G = G / W;
        B = B / W;
    }
    if (!(op.hueShift == 0.0f && op.saturation == 1.0f && op.value == 1.0f)) {
        const float m = G > R ? G : R;
        const float M = B > m ? B : m;
        const float n = G < R ? G : R;
        const float N = B < n ? B : n;
        const float d = M - N;
        const float S = M > 0.0f ? d / M : 0.0f;
        float H = 0.0f;
        if (!(d == 0.0f)) {
            // Red wins a tie for the maximum, then green.
            if (M == R)
                H = (G - B) / d;
            else if (M == G)
                H = (B - R) / d + 2.0f;
            else
                H = (R - G) / d + 4.0f;
        }
        float h = H / 6.0f;
        if (h < 0.0f) h = h + 1.0f;
        h = h + op.hueShift;
        // One wrap only: shifts of a turn or more may leave [0, 1).
        if (h >= 1.0f)
            h = h - 1.0f;
        else if (h < 0.0f)
            h = h + 1.0f;
        const float Sp = S * op.saturation;
        const float V = M * op.value;
        // A wild hue gives INT32_MIN and so lands in no sector.
        const int32_t k = Build::truncToInt32(Build::floor(h * 6.0f));
        const float f = h * 6.0f - float(k);
        const float g = (k & 1) ? f : 1.0f - f;
        const float P = (1.0f - Sp) * V;
        const float X = (1.0f - g * Sp) * V;
        switch (k) {
        case 1: R = X, G = V, B = P; break;
        case 2: R = P, G = V, B = X; break;
        case 3: R = P, G = X, B = V; break;
        case 4: R = X, G = P, B = V; break;
        case 5: R = V, G = P, B = X; break;
        default: R = V, G = X, B = P; break;
        }
    }
    unsigned char source[4 * sizeof(T)];
    std::memcpy(source, in, sizeof source);
    std::memcpy(out, source, sizeof source);
    Channel::store(out, R);
    Channel::store(out + sizeof(T), G);
    Channel::store(out + 2 * sizeof(T), B);
}

}  // namespace ZQ::Image

// The portable HSV colour-correction kernel: one template over the channel
// type (uint8, uint16, float). Pixels may sit at any address and the output
// may be the input, so channels go through memcpy and each pixel is read
// whole before it is written.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "image/ImageView.h"
#include "image/PointRows.h"
#include "image/Progress.h"
#include "image/Rect.h"
#include "image/colour/HsvccOp.h"

namespace ZQ::Image {
namespace hsv_detail {

using point_rows::load;
using point_rows::white;

// As the processor converts: NaN and values outside int32 give INT32_MIN,
// so a wild hue lands in no sector instead of being undefined.
inline int32_t truncToInt32(float x) {
    if (!(x >= -2147483648.0f && x < 2147483648.0f)) return INT32_MIN;
    return int32_t(x);
}

// Integer channels clamp to 0..white and truncate; NaN stores 0.
template <class T>
void storeChannel(unsigned char* p, float c) {
    T stored;
    if constexpr (std::is_same_v<T, float>) {
        stored = c;
    } else {
        float v = c * white<T>();
        v = v > 0.0f ? v : 0.0f;
        stored = v > white<T>() ? T(~T(0)) : T(v);
    }
    std::memcpy(p, &stored, sizeof stored);
}

}  // namespace hsv_detail

// One pixel: source RGB to HSV, hue rotated, saturation and value scaled,
// back to RGB; the alpha is the source's, bit for bit.
template <class T>
void hsvccPixel(const HsvccOp& op, unsigned char* out, const unsigned char* in) {
    using namespace hsv_detail;
    constexpr float W = white<T>();
    float R = float(load<T>(in));
    float G = float(load<T>(in + sizeof(T)));
    float B = float(load<T>(in + 2 * sizeof(T)));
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
        const int32_t k = truncToInt32(std::floor(h * 6.0f));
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
    storeChannel<T>(out, R);
    storeChannel<T>(out + sizeof(T), G);
    storeChannel<T>(out + 2 * sizeof(T), B);
}

// Every pixel of band through hsvccPixel; progress after rows 0, 32, 64, ...
template <class T>
void hsvccRows(const ImageView& output, const SourceAccessor& input, const Rect& band, const HsvccOp& op,
               Progress& progress) {
    point_rows::walkRows<T>(output, input, band, progress,
                            [&op](unsigned char* out, const unsigned char* in) { hsvccPixel<T>(op, out, in); });
}

using HsvRowKernel = void(const ImageView&, const SourceAccessor&, const Rect&, const HsvccOp&, Progress&);

}  // namespace ZQ::Image

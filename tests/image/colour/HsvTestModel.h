// What each build of the HSV kernel must write, worked out one scalar at a
// time: the portable single-pixel function for pixels a build takes alone,
// and a scalar replay of the four-pixel step with the build's own
// conversions for pixels it takes four at a time. Which pixels those are
// follows from the output's addresses, as the row frame decides.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "host/Sysctl.h"
#include "support/SimdCeilings.h"
#include "image/ImageView.h"
#include "image/Progress.h"
#include "image/colour/HsvKernels.h"
#include "image/colour/HsvSimd.h"

namespace hsvtest {

using namespace ZQ::Image;
using ZQ::Platform::SimdCeiling;

enum class Build { Portable, Sse2, Ssse3, Sse41 };

using Entry = bool(const ImageView&, const ImageView&, const Rect&, Progress&, float, float, float);

template <class T>
bool portableEntry(const ImageView& output, const ImageView& input, const Rect& band, Progress& progress, float h,
                   float s, float v) {
    hsvccRows<T>(output, SourceAccessor{input}, band, HsvccOp{h, s, v}, progress);
    return true;
}

struct BuildInfo {
    Build build;
    const char* name;
    SimdCeiling ceiling;
    Entry* entry8;
    Entry* entry16;
    Entry* entryFloat;

    template <class T>
    Entry* entry() const {
        if constexpr (std::is_same_v<T, uint8_t>) return entry8;
        if constexpr (std::is_same_v<T, uint16_t>) return entry16;
        if constexpr (std::is_same_v<T, float>) return entryFloat;
    }
};

inline const BuildInfo kBuilds[] = {
    {Build::Portable, "portable", SimdCeiling::Portable, portableEntry<uint8_t>, portableEntry<uint16_t>,
     portableEntry<float>},
    {Build::Sse2, "sse2", SimdCeiling::Sse2, sse2::hsvccSse2<uint8_t>, sse2::hsvccSse2<uint16_t>,
     sse2::hsvccSse2<float>},
    {Build::Ssse3, "ssse3", SimdCeiling::Ssse3, ssse3::hsvccSsse3<uint8_t>, ssse3::hsvccSsse3<uint16_t>,
     ssse3::hsvccSsse3<float>},
    {Build::Sse41, "sse41", SimdCeiling::Sse41, sse41::hsvccSse41<uint8_t>, sse41::hsvccSse41<uint16_t>,
     sse41::hsvccSse41<float>},
};

using support::CeilingGuard;

struct Reports : Progress {
    void setProgress(int64_t done, int64_t total) override { calls.push_back({done, total}); }
    std::vector<std::vector<int64_t>> calls;
};

// --- the four-pixel step, one lane ---

inline float maxLane(float a, float b) { return a > b ? a : b; }  // as maxps(a, b)
inline float minLane(float a, float b) { return a < b ? a : b; }  // as minps(a, b)

inline float floorLane(Build build, float x) {
    if (build == Build::Sse41) return std::floor(x);
    const float t = float(hsv_detail::truncToInt32(x));
    return x < t ? t - 1.0f : t;
}

inline void quadLane(Build build, const HsvccOp& op, float& R, float& G, float& B) {
    if (op.hueShift == 0.0f && op.saturation == 1.0f && op.value == 1.0f) return;
    const float M = maxLane(B, maxLane(G, R));
    const float N = minLane(B, minLane(G, R));
    const float d = M - N;
    const float S = 0.0f < M ? d / M : 0.0f;
    const float r = 1.0f / d;
    float H = R == M ? (G - B) * r : G == M ? (B - R) * r + 2.0f : (R - G) * r + 4.0f;
    if (d == 0.0f) H = 0.0f;
    float h = H * 0.16666667f;
    if (h < 0.0f) h = h + 1.0f;
    h = op.hueShift + h;
    if (h >= 1.0f) h = h - 1.0f;
    if (h < 0.0f) h = h + 1.0f;
    if (h >= 1.0f) h = h - 1.0f;
    const float Sp = op.saturation * S;
    const float V = op.value * M;
    const float h6 = h * 6.0f;
    const float fl = floorLane(build, h6);
    const int32_t k = hsv_detail::truncToInt32(fl);
    const float f = h6 - fl;
    const float g = (k & 1) ? f : 1.0f - f;
    const float P = (1.0f - Sp) * V;
    const float X = (1.0f - g * Sp) * V;
    switch (k) {
    case 0: R = V, G = X, B = P; break;
    case 1: R = X, G = V, B = P; break;
    case 2: R = P, G = V, B = X; break;
    case 3: R = P, G = X, B = V; break;
    case 4: R = X, G = P, B = V; break;
    case 5: R = V, G = P, B = X; break;
    default: R = P, G = P, B = V; break;
    }
}

// The vector conversions around the step: scaled by the float nearest
// 1/white on the way in, rounded half to even and saturated on the way out.
template <class T>
float fromCode(T code) {
    if constexpr (std::is_same_v<T, float>) return code;
    if constexpr (std::is_same_v<T, uint8_t>) return float(code) * 0.0039215689f;
    if constexpr (std::is_same_v<T, uint16_t>) return float(code) * 1.52590219e-05f;
}

template <class T>
T toCode(Build build, float v) {
    if constexpr (std::is_same_v<T, float>) {
        return v;
    } else {
        const float white = float(T(~T(0)));
        float w = v * white;
        w = w > 0.0f ? w : 0.0f;
        w = w < white ? w : white;
        if (sizeof(T) == 2 && build != Build::Sse41) return T(int32_t(std::nearbyint(w + -32768.0f)) + 32768);
        return T(std::nearbyint(w));
    }
}

template <class T>
void quadPixel(Build build, const HsvccOp& op, unsigned char* out, const unsigned char* in) {
    T px[4];
    std::memcpy(px, in, sizeof px);
    float c[3] = {fromCode(px[0]), fromCode(px[1]), fromCode(px[2])};
    quadLane(build, op, c[0], c[1], c[2]);
    for (int i = 0; i < 3; ++i) px[i] = toCode<T>(build, c[i]);
    std::memcpy(out, px, sizeof px);
}

inline bool aligned16(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 15u) == 0; }

// Writes into expected what build writes into output over band: the path of
// each pixel is chosen from output's addresses, the values written into
// expected (same bounds as output). The input covers the band.
template <class T>
void modelRows(Build build, const ImageView& output, const ImageView& expected, const ImageView& input,
               const Rect& band, const HsvccOp& op) {
    constexpr int64_t P = 4 * int64_t(sizeof(T));
    auto at = [](const ImageView& v, int64_t x, int64_t y) {
        return static_cast<unsigned char*>(v.data) + (y - v.bounds.y1) * v.rowBytes + (x - v.bounds.x1) * P;
    };
    for (int64_t y = band.y1; y < band.y2; ++y) {
        int64_t x = band.x1;
        if (build != Build::Portable) {
            while (x < band.x2 && !aligned16(at(output, x, y))) {
                hsvccPixel<T>(op, at(expected, x, y), at(input, x, y));
                ++x;
            }
            for (; x + 3 < band.x2; x += 4)
                for (int j = 0; j < 4; ++j) quadPixel<T>(build, op, at(expected, x + j, y), at(input, x + j, y));
        }
        for (; x < band.x2; ++x) hsvccPixel<T>(op, at(expected, x, y), at(input, x, y));
    }
}

// Pixels of one image placed misalign bytes past a 64-byte boundary, rows
// padded by padding bytes.
struct Pixels {
    Pixels(const Rect& bounds, int pixelBytes, size_t misalign, size_t padding = 0) {
        const int64_t rowBytes = width(bounds) * pixelBytes + int64_t(padding);
        storage.assign(size_t(rowBytes * height(bounds)) + misalign + 64, 0);
        const uintptr_t start = reinterpret_cast<uintptr_t>(storage.data());
        unsigned char* base = storage.data() + ((64 - start % 64) % 64) + misalign;
        view = ImageView{bounds, base, rowBytes};
        bytes = size_t(rowBytes * height(bounds));
    }
    // A move keeps the storage, and with it the view; a copy would not.
    Pixels(Pixels&&) = default;
    Pixels(const Pixels&) = delete;
    Pixels& operator=(const Pixels&) = delete;
    unsigned char* data() const { return static_cast<unsigned char*>(view.data); }
    std::vector<unsigned char> contents() const { return std::vector<unsigned char>(data(), data() + bytes); }

    std::vector<unsigned char> storage;
    ImageView view;
    size_t bytes = 0;
};

}  // namespace hsvtest

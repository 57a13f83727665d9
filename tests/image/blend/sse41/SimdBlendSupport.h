// Pixels through a SIMD build's blend entry: one pixel in the four-pixel
// body or alone, and rows of any layout for the frame tests.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "image/ImageView.h"
#include "image/Progress.h"
#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/BlendTestSupport.h"

namespace simdtest {

using ZQ::Image::ImageView;
using ZQ::Image::Rect;
using blendtest::Px;

// A build's entry, e.g. &ZQ::Image::blendSse41<float>.
template <class T>
using Entry = bool(const ImageView&, const ImageView&, const ImageView&, const Rect&, ZQ::Image::Progress&, int32_t,
                   float);

// 16-byte aligned storage with room to shift the pixels by whole bytes.
template <class T>
struct AlignedRow {
    explicit AlignedRow(size_t pixels, size_t shiftBytes = 0)
        : storage(pixels * sizeof(Px<T>) + shiftBytes + 64, 0xCD), shift(shiftBytes) {}
    unsigned char* base() {
        const uintptr_t p = reinterpret_cast<uintptr_t>(storage.data());
        return reinterpret_cast<unsigned char*>((p + 15) & ~uintptr_t(15)) + shift;
    }
    Px<T> at(size_t i) {
        Px<T> p;
        std::memcpy(p.data(), base() + i * sizeof p, sizeof p);
        return p;
    }
    void set(size_t i, const Px<T>& p) { std::memcpy(base() + i * sizeof p, p.data(), sizeof p); }
    ImageView view(int32_t width) { return ImageView{Rect{0, 0, width, 1}, base(), int64_t(width * sizeof(Px<T>))}; }
    std::vector<unsigned char> storage;
    size_t shift;
};

// The pixel the four-pixel body makes of (bottom, top): four copies in an
// aligned row of four.
template <class T>
Px<T> fourPixelBody(Entry<T>& entry, int32_t mode, const Px<T>& bottom, const Px<T>& top, float op) {
    AlignedRow<T> b(4), t(4), out(4);
    for (size_t i = 0; i < 4; ++i) b.set(i, bottom), t.set(i, top);
    blendtest::NoProgress progress;
    entry(out.view(4), b.view(4), t.view(4), Rect{0, 0, 4, 1}, progress, mode, op);
    return out.at(0);
}

// The pixel computed alone: an output shifted off the 16-byte grid (by 4
// bytes, a whole channel) sends every pixel of the row through the single
// pixel path.
template <class T>
Px<T> singlePixel(Entry<T>& entry, int32_t mode, const Px<T>& bottom, const Px<T>& top, float op) {
    AlignedRow<T> b(1), t(1), out(1, sizeof(T) == 1 ? 1 : 4);
    b.set(0, bottom), t.set(0, top);
    blendtest::NoProgress progress;
    entry(out.view(1), b.view(1), t.view(1), Rect{0, 0, 1, 1}, progress, mode, op);
    return out.at(0);
}

// --- 8-bit pixels ---

using BytePx = Px<uint8_t>;

inline std::string describe(const BytePx& p) {
    char text[32];
    std::snprintf(text, sizeof text, "(%u, %u, %u, %u)", unsigned(p[0]), unsigned(p[1]), unsigned(p[2]),
                  unsigned(p[3]));
    return text;
}

inline ::testing::AssertionResult bytesEqual(const BytePx& got, const BytePx& want) {
    if (got == want) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << describe(got) << ", want " << describe(want);
}

// The largest difference of one channel between two pixels.
inline int channelGap(const BytePx& a, const BytePx& b) {
    int gap = 0;
    for (size_t c = 0; c < 4; ++c) gap = std::max(gap, std::abs(int(a[c]) - int(b[c])));
    return gap;
}

// Channels anywhere in 0..255, now and then exactly 0 or 255 (where the
// guards act); alphas 0 or 255 more often, as real mattes have them.
inline BytePx randomBytePixel(std::mt19937& random) {
    BytePx p;
    for (size_t c = 0; c < 4; ++c) {
        const unsigned pick = unsigned(random() % (c == 3 ? 4 : 8));
        p[c] = uint8_t(pick == 0 ? 0 : pick == 1 ? 255 : random() % 256);
    }
    return p;
}

inline std::vector<BytePx> randomByteRow(size_t n, std::mt19937& random) {
    std::vector<BytePx> row(n);
    for (BytePx& p : row) p = randomBytePixel(random);
    return row;
}

// Bytes by which each image of a row lies off the 16-byte grid.
struct ImageShifts {
    size_t output = 0, bottom = 0, top = 0;
};

// One row through an entry, its pixels where the shifts put them.
template <class T>
std::vector<Px<T>> blendShiftedRow(Entry<T>& entry, int32_t mode, const std::vector<Px<T>>& bottom,
                                   const std::vector<Px<T>>& top, float op, ImageShifts shifts = {}) {
    const size_t n = bottom.size();
    AlignedRow<T> b(n, shifts.bottom), t(n, shifts.top), out(n, shifts.output);
    for (size_t i = 0; i < n; ++i) b.set(i, bottom[i]), t.set(i, top[i]);
    blendtest::NoProgress progress;
    const int32_t w = int32_t(n);
    EXPECT_TRUE(entry(out.view(w), b.view(w), t.view(w), Rect{0, 0, w, 1}, progress, mode, op));
    std::vector<Px<T>> result(n);
    for (size_t i = 0; i < n; ++i) result[i] = out.at(i);
    return result;
}

}  // namespace simdtest

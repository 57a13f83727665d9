// Rows of pixels through a SIMD build's blend entry, each image placed a
// chosen number of bytes off the 16-byte grid.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "image/ImageView.h"
#include "image/Progress.h"
#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/BlendTestSupport.h"
#include "tests/image/blend/simd/Pixels.h"

namespace simdtest {

using ZQ::Image::ImageView;
using ZQ::Image::Rect;

// A build's entry at one depth, e.g. ZQ::Image::blendSse41<float>.
template <class T>
using Entry = bool(const ImageView&, const ImageView&, const ImageView&, const Rect&, ZQ::Image::Progress&, int32_t,
                   float);

// 16-byte aligned storage with room to shift the pixels by whole bytes; it
// starts as 0xCD bytes.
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

// Bytes by which each image of a row lies off the 16-byte grid.
struct ImageShifts {
    size_t output = 0, bottom = 0, top = 0;
};

// An output a channel off the 16-byte grid never reaches it: every pixel of
// the row is computed alone.
template <class T>
ImageShifts pixelsAlone() {
    return {sizeof(T), 0, 0};
}

// One row through an entry, which must answer true.
template <class T>
std::vector<Px<T>> blendRow(Entry<T>& entry, int32_t mode, const std::vector<Px<T>>& bottom,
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

// The same on one path: output on the grid (groups of four, but for a tail
// of up to three) or a channel off it (every pixel alone).
template <class T>
std::vector<Px<T>> blendRow(Entry<T>& entry, int32_t mode, const std::vector<Px<T>>& bottom,
                            const std::vector<Px<T>>& top, float op, bool alone) {
    return blendRow<T>(entry, mode, bottom, top, op, alone ? pixelsAlone<T>() : ImageShifts{});
}

}  // namespace simdtest

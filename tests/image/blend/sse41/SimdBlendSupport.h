// Pixels through a SIMD build's blend entry: one pixel in the four-pixel
// body or alone, and rows of any layout for the frame tests.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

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

}  // namespace simdtest

// Every mode of one SIMD build at one depth over the layouts of
// LayoutTables.h, at widths that send pixels through the alignment head, the
// four-pixel loop and the tail. Each pixel must be what its own path (group
// of four or alone) gives it, and nothing outside the band may change.
// Templated on the depth and the entry, so every build runs the same layouts.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "tests/image/blend/BlendTestSupport.h"
#include "tests/image/blend/simd/LayoutTables.h"
#include "tests/image/blend/simd/OnePixel.h"
#include "tests/image/blend/simd/RandomPixels.h"

namespace simdlayout {

using simdtest::Entry;
using simdtest::text;
using ZQ::Image::ImageView;
using ZQ::Image::Rect;

constexpr size_t kCanaryBytes = 64;

// Bottom and top pixels as functions of (x, y), the same for every layout:
// random pairs, and every third pair one that parts the paths where the
// depth has such pairs.
template <class T>
class Inputs {
public:
    static const Inputs& get() {
        static const Inputs inputs;
        return inputs;
    }
    const Px<T>& at(int which, int32_t x, int32_t y) const {
        return pixels[(size_t(y - kY1) * kW + size_t(x - kX1)) * 2 + size_t(which)];
    }

private:
    static constexpr int32_t kX1 = kBandX - kMaxMargin, kY1 = kBandY - kMaxMargin;
    static constexpr size_t kW = kMaxMargin + kMaxWidth + kRightMargin, kH = kMaxMargin + kMaxRows + kBottomMargin;
    Inputs() : pixels(2 * kW * kH) {
        const std::vector<std::array<Px<T>, 2>> parting = Depth<T>::partingPairs();
        std::mt19937 random(2026);
        for (size_t i = 0; i < kW * kH; ++i)
            for (size_t which = 0; which < 2; ++which)
                pixels[2 * i + which] = !parting.empty() && i % 3 == 0 ? parting[i / 3 % parting.size()][which]
                                                                       : simdtest::randomPixel<T>(random);
    }
    std::vector<Px<T>> pixels;
};

// An image with canary bytes before its first and after its last row.
template <class T>
class Image {
public:
    static constexpr size_t kPixelBytes = sizeof(Px<T>);
    Image(const Rect& band, const Placement& p)
        : bounds{band.x1 - p.marginLeft, band.y1 - p.marginTop, band.x2 + kRightMargin, band.y2 + kBottomMargin} {
        const size_t width = size_t(bounds.x2 - bounds.x1), rows = size_t(bounds.y2 - bounds.y1);
        stride = width * kPixelBytes + p.padBytes;
        storage.assign(2 * kCanaryBytes + 16 + p.shift + rows * stride, 0xA5);
        const size_t misalign = reinterpret_cast<uintptr_t>(storage.data() + kCanaryBytes) % 16;
        const size_t base = kCanaryBytes + (16 - misalign) % 16 + p.shift;
        firstRow = p.bottomUp ? base + (rows - 1) * stride : base;
        rowBytes = p.bottomUp ? -int64_t(stride) : int64_t(stride);
    }
    ImageView view() { return ImageView{bounds, storage.data() + firstRow, rowBytes}; }
    size_t offsetOf(int32_t x, int32_t y) const {
        return size_t(int64_t(firstRow) + int64_t(y - bounds.y1) * rowBytes +
                      int64_t(x - bounds.x1) * int64_t(kPixelBytes));
    }
    Px<T> at(int32_t x, int32_t y) const {
        Px<T> p;
        std::memcpy(p.data(), storage.data() + offsetOf(x, y), kPixelBytes);
        return p;
    }
    void fill(int which) {
        for (int32_t y = bounds.y1; y < bounds.y2; ++y)
            for (int32_t x = bounds.x1; x < bounds.x2; ++x)
                std::memcpy(storage.data() + offsetOf(x, y), Inputs<T>::get().at(which, x, y).data(), kPixelBytes);
    }

    Rect bounds;
    std::vector<unsigned char> storage;

private:
    size_t stride = 0, firstRow = 0;
    int64_t rowBytes = 0;
};

// What each band position gives in a group of four and alone, per mode.
template <class T>
struct References {
    References(Entry<T>& entry, int32_t mode, float op) : grouped(kMaxWidth * kMaxRows), alone(kMaxWidth * kMaxRows) {
        for (int32_t y = 0; y < kMaxRows; ++y)
            for (int32_t x = 0; x < kMaxWidth; ++x) {
                const Px<T>& b = Inputs<T>::get().at(0, kBandX + x, kBandY + y);
                const Px<T>& t = Inputs<T>::get().at(1, kBandX + x, kBandY + y);
                const size_t i = size_t(y * kMaxWidth + x);
                grouped[i] = simdtest::inGroup<T>(entry, mode, b, t, op);
                alone[i] = simdtest::alone<T>(entry, mode, b, t, op);
            }
    }
    std::vector<Px<T>> grouped, alone;
};

// The pixels of a row computed alone: those before the output reaches the
// 16-byte grid (all of them when it never can), and those left over after
// the groups of four.
template <class T>
std::vector<bool> aloneInRow(const unsigned char* firstOutput, int32_t width) {
    std::vector<bool> alone(size_t(width), true);
    int32_t x = 0;
    while (x < width && (reinterpret_cast<uintptr_t>(firstOutput) + size_t(x) * sizeof(Px<T>)) % 16 != 0) ++x;
    while (x + 3 < width)
        for (const int32_t end = x + 4; x < end; ++x) alone[size_t(x)] = false;
    return alone;
}

inline size_t firstDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    size_t i = 0;
    while (i < a.size() && a[i] == b[i]) ++i;
    return i;
}

// One layout, width and mode; answers whether everything held.
template <class T>
bool checkLayout(Entry<T>& entry, const Layout& layout, int32_t width, int32_t mode, const References<T>& refs) {
    const Rect band{kBandX, kBandY, kBandX + width, kBandY + layout.rows};
    Image<T> bottom(band, layout.bottom), top(band, layout.top);
    bottom.fill(0);
    top.fill(1);
    Image<T> separate(band, layout.output);
    Image<T>& out = layout.where == Output::OverBottom ? bottom : layout.where == Output::OverTop ? top : separate;
    const std::vector<unsigned char> bottomBefore = bottom.storage, topBefore = top.storage,
                                     outBefore = out.storage;

    blendtest::NoProgress progress;
    EXPECT_TRUE(entry(out.view(), bottom.view(), top.view(), band, progress, mode, layout.op));

    bool ok = true;
    int reported = 0;
    std::vector<unsigned char> restored = out.storage;
    for (int32_t y = band.y1; y < band.y2; ++y) {
        const std::vector<bool> alone = aloneInRow<T>(out.storage.data() + out.offsetOf(band.x1, y), width);
        for (int32_t x = band.x1; x < band.x2; ++x) {
            const size_t i = size_t((y - kBandY) * kMaxWidth + (x - kBandX));
            const bool single = alone[size_t(x - band.x1)];
            const Px<T>& want = single && !lanesAlone(mode) ? refs.alone[i] : refs.grouped[i];
            const Px<T>& other = single ? refs.grouped[i] : refs.alone[i];
            const Px<T> got = out.at(x, y);
            if (!simdtest::samePixel(got, want)) {
                ok = false;
                if (reported++ < 3)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") should be computed "
                                  << (single ? "alone" : "in a group")
                                  << (simdtest::samePixel(got, other) ? " but took the other path" : "") << ": bottom "
                                  << text(Inputs<T>::get().at(0, x, y)) << ", top "
                                  << text(Inputs<T>::get().at(1, x, y)) << "\n  got     " << text(got)
                                  << "\n  grouped " << text(refs.grouped[i]) << "\n  alone   " << text(refs.alone[i]);
            }
            const size_t at = out.offsetOf(x, y);
            std::memcpy(restored.data() + at, outBefore.data() + at, Image<T>::kPixelBytes);
        }
    }
    if (restored != outBefore) {
        ok = false;
        ADD_FAILURE() << "output byte " << firstDifference(restored, outBefore)
                      << " outside the band changed (canaries from 0 to " << kCanaryBytes << " and the last "
                      << kCanaryBytes << " of " << restored.size() << ")";
    }
    if (layout.where != Output::OverBottom && bottom.storage != bottomBefore) {
        ok = false;
        ADD_FAILURE() << "the bottom changed at byte " << firstDifference(bottom.storage, bottomBefore);
    }
    if (layout.where != Output::OverTop && top.storage != topBefore) {
        ok = false;
        ADD_FAILURE() << "the top changed at byte " << firstDifference(top.storage, topBefore);
    }
    return ok;
}

// Every mode 0 to 41 over every layout of the depth and every width.
template <class T>
void expectEveryLayout(Entry<T>& entry) {
    int failedRuns = 0;
    for (int32_t mode = 0; mode <= 41; ++mode) {
        std::map<float, References<T>> refs;
        for (const Layout& layout : Depth<T>::layouts())
            if (!refs.count(layout.op)) refs.emplace(layout.op, References<T>(entry, mode, layout.op));
        for (const Layout& layout : Depth<T>::layouts())
            for (int32_t width : kWidths) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << layout.name << ", width " << width
                                                << ", " << layout.rows << " rows, op " << layout.op);
                if (!checkLayout<T>(entry, layout, width, mode, refs.at(layout.op)) && ++failedRuns == 20) {
                    FAIL() << "stopping after 20 failed layouts";
                }
            }
    }
}

}  // namespace simdlayout

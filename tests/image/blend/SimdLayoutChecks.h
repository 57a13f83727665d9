// Every mode of one SIMD build at one depth over image layouts that send
// pixels through the alignment head, the four-pixel loop and the tail: widths
// around a group of four, images off the 16-byte grid, rows whose alignment
// changes, rows stored bottom-up, bounds larger than the band and output in
// place over either input. Each pixel must be what its own path (group of four
// or alone) gives it, and nothing outside the band may change. Templated on
// the depth and the entry, so every build runs the same layouts.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/image/blend/BlendTestSupport.h"
#include "tests/image/blend/sse41/FloatPixels.h"
#include "tests/image/blend/sse41/SimdBlendSupport.h"

namespace simdlayout {

using simdtest::Entry;
using simdtest::Px;
using ZQ::Image::ImageView;
using ZQ::Image::Rect;

constexpr int32_t kBandX = 7, kBandY = -3;
constexpr int32_t kWidths[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 31, 32, 33};
constexpr int32_t kMaxWidth = 33, kMaxRows = 4, kMaxMargin = 3;
constexpr int32_t kRightMargin = 2, kBottomMargin = 1;
constexpr size_t kCanaryBytes = 64;

// Where one image's pixels lie in memory.
struct Placement {
    size_t shift = 0;        // bytes off the 16-byte grid
    size_t padBytes = 0;     // added to each row, so that the rows' alignment changes
    bool bottomUp = false;   // rows stored last first, so rowBytes is negative
    int32_t marginLeft = 0;  // bounds wider than the band on the left ...
    int32_t marginTop = 0;   // ... and above it
};

enum class Output { Separate, OverBottom, OverTop };

struct Layout {
    const char* name;
    Placement output, bottom, top;
    Output where;
    int32_t rows;
    float op;
};

// Modes whose single pixels run the lane formula: alone is grouped, bit for bit.
inline bool lanesAlone(int32_t mode) {
    return mode != 1 && mode != 6 && mode != 8 && mode != 13 && mode != 15 && !(mode >= 26 && mode <= 35);
}

// What differs by depth: the random pixels, the shifts that make sense for
// the pixel size, and pairs that part the two paths.
template <class T>
struct Depth;

template <>
struct Depth<float> {
    static Px<float> random(std::mt19937& r) { return simdtest::randomUnitPixel(r); }
    static bool same(const Px<float>& a, const Px<float>& b) { return simdtest::samePixel(a, b); }
    static std::string show(const Px<float>& p) { return simdtest::describe(p); }
    static std::vector<std::array<Px<float>, 2>> partingPairs() { return {}; }
    static const std::vector<Layout>& layouts() {
        static const std::vector<Layout> table = {
            {"all aligned", {}, {}, {}, Output::Separate, 1, 1.0f},
            {"output off the grid by 4", {4}, {}, {}, Output::Separate, 2, 0.6f},
            {"output off by 8", {8, 0, false, 1, 1}, {}, {}, Output::Separate, 2, 1.0f},
            {"output off by 12", {12, 0, false, 0, 2}, {0, 0, false, 3, 0}, {0, 0, false, 1, 1}, Output::Separate, 2,
             0.6f},
            {"bottom off by 4, top aligned", {}, {4, 0, false, 2, 1}, {}, Output::Separate, 2, 0.6f},
            {"top off by 8, bottom aligned", {0, 0, false, 1, 0}, {}, {8, 0, false, 0, 3}, Output::Separate, 2, 1.0f},
            {"both sources off the grid", {}, {12}, {4, 0, false, 3, 3}, Output::Separate, 3, 0.6f},
            {"rows alternate alignment", {0, 8}, {0, 4}, {0, 8}, Output::Separate, 4, 0.6f},
            {"output bottom-up", {0, 0, true, 1, 1}, {}, {}, Output::Separate, 3, 0.6f},
            {"sources bottom-up, one off the grid", {}, {0, 0, true, 2, 2}, {8, 0, true}, Output::Separate, 3, 1.0f},
            {"everything bottom-up, rows alternating", {4, 8, true, 3, 1}, {0, 24, true}, {12, 40, true, 1, 0},
             Output::Separate, 4, 0.6f},
            {"in place over the bottom", {}, {0, 0, false, 2, 1}, {4}, Output::OverBottom, 3, 0.6f},
            {"in place over the bottom, off the grid", {}, {4, 8, false, 1, 0}, {}, Output::OverBottom, 3, 1.0f},
            {"in place over the top", {}, {8}, {0, 0, false, 3, 2}, Output::OverTop, 3, 0.6f},
            {"in place over the top, bottom-up", {}, {}, {0, 8, true, 1, 1}, Output::OverTop, 4, 0.6f},
        };
        return table;
    }
};

template <>
struct Depth<uint8_t> {
    static Px<uint8_t> random(std::mt19937& r) { return simdtest::randomBytePixel(r); }
    static bool same(const Px<uint8_t>& a, const Px<uint8_t>& b) { return a == b; }
    static std::string show(const Px<uint8_t>& p) { return simdtest::describe(p); }
    // Half units that the loop rounds to even and single pixels round up, the
    // two luma sums of the mask modes, lumas that tie, and a grey whose clip
    // in the colour modes divides 0 by 0.
    static std::vector<std::array<Px<uint8_t>, 2>> partingPairs() {
        return {{{{10, 20, 30, 255}, {255, 0, 0, 255}}},  {{{40, 40, 40, 255}, {28, 42, 62, 255}}},
                {{{48, 48, 48, 255}, {36, 50, 70, 255}}}, {{{5, 7, 9, 255}, {0, 0, 0, 255}}},
                {{{10, 20, 30, 26}, {200, 100, 50, 255}}}, {{{255, 0, 0, 255}, {100, 100, 100, 255}}},
                {{{10, 20, 30, 255}, {40, 50, 60, 1}}},    {{{10, 20, 30, 255}, {40, 50, 60, 5}}},
                {{{193, 193, 193, 255}, {0, 0, 0, 255}}}};
    }
    static const std::vector<Layout>& layouts() {
        static const std::vector<Layout> table = {
            {"all aligned", {}, {}, {}, Output::Separate, 1, 1.0f},
            {"output off the grid by 1", {1}, {}, {}, Output::Separate, 2, 0.5f},
            {"output off by 2", {2, 0, false, 1, 1}, {}, {}, Output::Separate, 2, 1.0f},
            {"output off by 3, sources off by 5 and 0", {3}, {5}, {0, 0, false, 2, 0}, Output::Separate, 2, 0.5f},
            {"output off by 4: a head of three", {4}, {}, {}, Output::Separate, 2, 0.5f},
            {"output off by 8", {8, 0, false, 1, 1}, {}, {}, Output::Separate, 2, 1.0f},
            {"output off by 12", {12, 0, false, 0, 2}, {0, 0, false, 3, 0}, {0, 0, false, 1, 1}, Output::Separate, 2,
             0.5f},
            {"all off by 4: aligned loads after the head", {4}, {4, 0, false, 1, 0}, {4}, Output::Separate, 2, 0.5f},
            {"output and bottom off by 4, top aligned", {4}, {4}, {}, Output::Separate, 2, 1.0f},
            {"bottom off by 4, top aligned", {}, {4, 0, false, 2, 1}, {}, Output::Separate, 2, 0.5f},
            {"top off by 8, bottom aligned", {0, 0, false, 1, 0}, {}, {8, 0, false, 0, 3}, Output::Separate, 2, 1.0f},
            {"sources off by 1 and 3", {}, {1}, {3, 0, false, 3, 3}, Output::Separate, 3, 0.5f},
            {"rows alternate alignment", {0, 4}, {0, 8}, {0, 12}, Output::Separate, 4, 0.5f},
            {"rows leave and rejoin 4-byte alignment", {0, 2}, {0, 1}, {0, 3}, Output::Separate, 4, 1.0f},
            {"output bottom-up", {0, 0, true, 1, 1}, {}, {}, Output::Separate, 3, 0.5f},
            {"sources bottom-up, one off the grid", {}, {0, 0, true, 2, 2}, {8, 0, true}, Output::Separate, 3, 1.0f},
            {"everything bottom-up, rows changing", {4, 4, true, 3, 1}, {1, 24, true}, {12, 40, true, 1, 0},
             Output::Separate, 4, 0.5f},
            {"in place over the bottom", {}, {0, 0, false, 2, 1}, {4}, Output::OverBottom, 3, 0.5f},
            {"in place over the bottom, off by 4", {}, {4, 8, false, 1, 0}, {}, Output::OverBottom, 3, 1.0f},
            {"in place over the bottom, off by 2", {}, {2}, {5}, Output::OverBottom, 2, 0.5f},
            {"in place over the top", {}, {8}, {0, 0, false, 3, 2}, Output::OverTop, 3, 0.5f},
            {"in place over the top, bottom-up", {}, {}, {12, 4, true, 1, 1}, Output::OverTop, 4, 0.5f},
        };
        return table;
    }
};

template <>
struct Depth<uint16_t> {
    // Channels anywhere in 0..65535, now and then exactly 0 or 65535; alphas
    // 0 or 65535 more often, as real mattes have them.
    static Px<uint16_t> random(std::mt19937& r) {
        Px<uint16_t> p;
        for (size_t c = 0; c < 4; ++c) {
            const unsigned pick = unsigned(r() % (c == 3 ? 4 : 8));
            p[c] = uint16_t(pick == 0 ? 0 : pick == 1 ? 65535 : r() % 65536);
        }
        return p;
    }
    static bool same(const Px<uint16_t>& a, const Px<uint16_t>& b) { return a == b; }
    static std::string show(const Px<uint16_t>& p) {
        return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ", " +
               std::to_string(p[3]) + ")";
    }
    // A product of half a unit, which the groups round to even and the mask
    // modes' single pixels round up (AlphaMask at opacity 0.5: 0 grouped, 1
    // alone).
    static std::vector<std::array<Px<uint16_t>, 2>> partingPairs() {
        return {{{{10, 20, 30, 65535}, {40000, 50000, 60000, 1}}}};
    }
    static const std::vector<Layout>& layouts() {
        static const std::vector<Layout> table = {
            {"all aligned", {}, {}, {}, Output::Separate, 1, 1.0f},
            {"output off the grid by 2", {2}, {}, {}, Output::Separate, 2, 0.5f},
            {"output off by 4", {4, 0, false, 1, 1}, {}, {}, Output::Separate, 2, 1.0f},
            {"output off by 8", {8, 0, false, 1, 1}, {}, {}, Output::Separate, 2, 0.5f},
            {"output off by 12", {12, 0, false, 0, 2}, {0, 0, false, 3, 0}, {0, 0, false, 1, 1}, Output::Separate, 2,
             1.0f},
            {"bottom off by 8, top aligned", {}, {8, 0, false, 2, 1}, {}, Output::Separate, 2, 0.5f},
            {"top off by 2, bottom aligned", {0, 0, false, 1, 0}, {}, {2, 0, false, 0, 3}, Output::Separate, 2, 1.0f},
            {"sources off by 4 and 12", {}, {4}, {12, 0, false, 3, 3}, Output::Separate, 3, 0.5f},
            {"rows alternate alignment", {0, 8}, {0, 4}, {0, 8}, Output::Separate, 4, 0.5f},
            {"output bottom-up", {0, 0, true, 1, 1}, {}, {}, Output::Separate, 3, 0.5f},
            {"sources bottom-up, one off the grid", {}, {0, 0, true, 2, 2}, {8, 0, true}, Output::Separate, 3, 1.0f},
            {"everything bottom-up, rows alternating", {8, 8, true, 3, 1}, {2, 24, true}, {12, 40, true, 1, 0},
             Output::Separate, 4, 0.5f},
            {"in place over the bottom", {}, {0, 0, false, 2, 1}, {4}, Output::OverBottom, 3, 0.5f},
            {"in place over the bottom, off by 8", {}, {8, 8, false, 1, 0}, {}, Output::OverBottom, 3, 1.0f},
            {"in place over the top", {}, {8}, {0, 0, false, 3, 2}, Output::OverTop, 3, 0.5f},
            {"in place over the top, bottom-up, off by 2", {}, {}, {2, 8, true, 1, 1}, Output::OverTop, 4, 0.5f},
        };
        return table;
    }
};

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
                                                                       : Depth<T>::random(random);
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
    References(Entry<T>& entry, int32_t mode, float op)
        : grouped(kMaxWidth * kMaxRows), alone(kMaxWidth * kMaxRows) {
        for (int32_t y = 0; y < kMaxRows; ++y)
            for (int32_t x = 0; x < kMaxWidth; ++x) {
                const Px<T>& b = Inputs<T>::get().at(0, kBandX + x, kBandY + y);
                const Px<T>& t = Inputs<T>::get().at(1, kBandX + x, kBandY + y);
                const size_t i = size_t(y * kMaxWidth + x);
                grouped[i] = simdtest::fourPixelBody<T>(entry, mode, b, t, op);
                alone[i] = simdtest::singlePixel<T>(entry, mode, b, t, op);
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
    using D = Depth<T>;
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
            const Px<T> got = out.at(x, y);
            if (!D::same(got, want)) {
                ok = false;
                if (reported++ < 3)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") should be computed "
                                  << (single ? "alone" : "in a group") << ": bottom "
                                  << D::show(Inputs<T>::get().at(0, x, y)) << ", top "
                                  << D::show(Inputs<T>::get().at(1, x, y)) << "\n  got     " << D::show(got)
                                  << "\n  grouped " << D::show(refs.grouped[i]) << "\n  alone   "
                                  << D::show(refs.alone[i]);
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

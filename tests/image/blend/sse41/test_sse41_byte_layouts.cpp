// Every 8-bit mode over image layouts that send pixels through the alignment
// head, the four-pixel loop and the tail: widths around a group of four,
// images off the 16-byte grid by any number of bytes, rows whose alignment
// changes, rows stored bottom-up, bounds larger than the band and output in
// place over either input. Each pixel must be what its path (group of four or
// alone) gives it, and nothing outside the band may change. In the modes
// whose single pixels run the lane formula the path makes no difference; in
// the others the two paths stay within one unit.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/sse41/SimdBlendSupport.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse41;

constexpr int32_t kBandX = 7, kBandY = -3;
constexpr int32_t kWidths[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 31, 32, 33};
constexpr int32_t kMaxWidth = 33, kMaxRows = 4, kMaxMargin = 3;
constexpr int32_t kRightMargin = 2, kBottomMargin = 1;
constexpr size_t kPixelBytes = sizeof(BytePx), kCanaryBytes = 64;

// Modes whose single pixels are the lane formula on one pixel: a pixel alone
// is the same pixel in a group of four, to the bit.
bool lanesAlone(int32_t mode) {
    return mode != 1 && mode != 6 && mode != 8 && mode != 13 && mode != 15 && !(mode >= 26 && mode <= 35);
}

// Where the two paths may part by more than one unit: DarkerColor and
// LighterColor when the lumas tie (the loop's rounded luma difference can
// fall either side of 0), and the grey colours that SetLum turns into not a
// number in the loop of Saturation, Color and Luminosity, which store black.
bool pathsMayPart(int32_t mode, const BytePx& bottom, const BytePx& top, const BytePx& grouped) {
    if (mode == 6 || mode == 13) {
        const int dR = top[0] - bottom[0], dG = top[1] - bottom[1], dB = top[2] - bottom[2];
        return 30 * dR + 59 * dG + 11 * dB == 0;
    }
    if (mode >= 27 && mode <= 29) return grouped[0] == 0 && grouped[1] == 0 && grouped[2] == 0;
    return false;
}

// Pairs whose two paths part, at opacity 1 or 0.5: half units that the loop
// rounds to even and single pixels round up, the two luma sums of the mask
// modes, lumas that tie, and a grey whose clip in the colour modes divides 0 by 0.
const BytePx kPartingPairs[][2] = {
    {{10, 20, 30, 255}, {255, 0, 0, 255}},      // LumaMask, InverseLumaMask
    {{40, 40, 40, 255}, {28, 42, 62, 255}},     // DarkerColor
    {{48, 48, 48, 255}, {36, 50, 70, 255}},     // LighterColor
    {{5, 7, 9, 255}, {0, 0, 0, 255}},           // Darken, DarkerColor at 0.5
    {{10, 20, 30, 26}, {200, 100, 50, 255}},    // Color's alpha at 0.5
    {{255, 0, 0, 255}, {100, 100, 100, 255}},   // Saturation
    {{10, 20, 30, 255}, {40, 50, 60, 1}},       // AlphaMask, InverseAlphaMask at 0.5
    {{10, 20, 30, 255}, {40, 50, 60, 5}},       // AlphaMask at 0.5
    {{193, 193, 193, 255}, {0, 0, 0, 255}},     // Luminosity
};

// Bottom and top pixels as functions of (x, y), the same for every layout:
// random pairs, and every third pair one that parts the paths.
class Inputs {
public:
    static const Inputs& get() {
        static const Inputs inputs;
        return inputs;
    }
    const BytePx& at(int which, int32_t x, int32_t y) const {
        return pixels[(size_t(y - kY1) * kW + size_t(x - kX1)) * 2 + size_t(which)];
    }

private:
    static constexpr int32_t kX1 = kBandX - kMaxMargin, kY1 = kBandY - kMaxMargin;
    static constexpr size_t kW = kMaxMargin + kMaxWidth + kRightMargin, kH = kMaxMargin + kMaxRows + kBottomMargin;
    static constexpr size_t kParting = sizeof kPartingPairs / sizeof kPartingPairs[0];
    Inputs() : pixels(2 * kW * kH) {
        std::mt19937 random(2025);
        for (size_t i = 0; i < kW * kH; ++i)
            for (size_t which = 0; which < 2; ++which)
                pixels[2 * i + which] = i % 3 == 0 ? kPartingPairs[i / 3 % kParting][which] : randomBytePixel(random);
    }
    std::vector<BytePx> pixels;
};

// Where one image's pixels lie in memory.
struct Placement {
    size_t shift = 0;        // bytes off the 16-byte grid
    size_t padBytes = 0;     // added to each row, so that the rows' alignment changes
    bool bottomUp = false;   // rows stored last first, so rowBytes is negative
    int32_t marginLeft = 0;  // bounds wider than the band on the left ...
    int32_t marginTop = 0;   // ... and above it
};

// An image with canary bytes before its first and after its last row.
class Image {
public:
    Image(const Rect& band, const Placement& p) : bounds(expand(band, p)) {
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
    uintptr_t addressOf(int32_t x, int32_t y) const {
        return reinterpret_cast<uintptr_t>(storage.data() + offsetOf(x, y));
    }
    BytePx at(int32_t x, int32_t y) const {
        BytePx p;
        std::memcpy(p.data(), storage.data() + offsetOf(x, y), kPixelBytes);
        return p;
    }
    void fill(int which) {
        for (int32_t y = bounds.y1; y < bounds.y2; ++y)
            for (int32_t x = bounds.x1; x < bounds.x2; ++x)
                std::memcpy(storage.data() + offsetOf(x, y), Inputs::get().at(which, x, y).data(), kPixelBytes);
    }

    Rect bounds;
    std::vector<unsigned char> storage;

private:
    static Rect expand(const Rect& band, const Placement& p) {
        return Rect{band.x1 - p.marginLeft, band.y1 - p.marginTop, band.x2 + kRightMargin, band.y2 + kBottomMargin};
    }
    size_t stride = 0, firstRow = 0;
    int64_t rowBytes = 0;
};

enum class Output { Separate, OverBottom, OverTop };

struct Layout {
    const char* name;
    Placement output, bottom, top;
    Output where;
    int32_t rows;
    float op;
};

const Layout kLayouts[] = {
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

// What each band position gives in a group of four and alone, per mode.
struct References {
    References(int32_t mode, float op) : grouped(kMaxWidth * kMaxRows), alone(kMaxWidth * kMaxRows) {
        for (int32_t y = 0; y < kMaxRows; ++y)
            for (int32_t x = 0; x < kMaxWidth; ++x) {
                const BytePx& b = Inputs::get().at(0, kBandX + x, kBandY + y);
                const BytePx& t = Inputs::get().at(1, kBandX + x, kBandY + y);
                const size_t i = size_t(y * kMaxWidth + x);
                grouped[i] = fourPixelBody<uint8_t>(blendSse41<uint8_t>, mode, b, t, op);
                alone[i] = singlePixel<uint8_t>(blendSse41<uint8_t>, mode, b, t, op);
            }
    }
    std::vector<BytePx> grouped, alone;
};

// The columns of a row that the four-pixel loop takes: none when the output
// row is not 4-byte aligned (it can never reach the 16-byte grid); else
// whole groups after the head of single pixels that brings it there.
struct Groups {
    int32_t begin, end;
};

Groups groupsOf(uintptr_t rowStart, int32_t x1, int32_t width) {
    if (rowStart % 4 != 0) return {x1, x1};
    const int32_t head = std::min(width, int32_t((16 - rowStart % 16) % 16 / 4));
    return {x1 + head, x1 + head + (width - head) / 4 * 4};
}

size_t firstDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    size_t i = 0;
    while (i < a.size() && a[i] == b[i]) ++i;
    return i;
}

// One layout, width and mode; answers whether everything held.
bool checkLayout(const Layout& layout, int32_t width, int32_t mode, const References& refs) {
    const Rect band{kBandX, kBandY, kBandX + width, kBandY + layout.rows};
    Image bottom(band, layout.bottom), top(band, layout.top);
    bottom.fill(0);
    top.fill(1);
    Image separate(band, layout.output);
    Image& out = layout.where == Output::OverBottom ? bottom : layout.where == Output::OverTop ? top : separate;
    const std::vector<unsigned char> bottomBefore = bottom.storage, topBefore = top.storage,
                                     outBefore = out.storage;

    blendtest::NoProgress progress;
    EXPECT_TRUE(blendSse41<uint8_t>(out.view(), bottom.view(), top.view(), band, progress, mode, layout.op));

    bool ok = true;
    int reported = 0;
    std::vector<unsigned char> restored = out.storage;
    for (int32_t y = band.y1; y < band.y2; ++y) {
        const Groups groups = groupsOf(out.addressOf(band.x1, y), band.x1, width);
        for (int32_t x = band.x1; x < band.x2; ++x) {
            const size_t i = size_t((y - kBandY) * kMaxWidth + (x - kBandX));
            const bool grouped = x >= groups.begin && x < groups.end;
            const BytePx& want = grouped || lanesAlone(mode) ? refs.grouped[i] : refs.alone[i];
            const BytePx got = out.at(x, y);
            if (got != want) {
                ok = false;
                if (reported++ < 3)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") should be computed "
                                  << (grouped ? "in a group" : "alone") << ": bottom "
                                  << describe(Inputs::get().at(0, x, y)) << ", top "
                                  << describe(Inputs::get().at(1, x, y)) << "\n  got     " << describe(got)
                                  << "\n  grouped " << describe(refs.grouped[i]) << "\n  alone   "
                                  << describe(refs.alone[i]);
            }
            const size_t at = out.offsetOf(x, y);
            std::memcpy(restored.data() + at, outBefore.data() + at, kPixelBytes);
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

TEST(Sse41ByteLayouts, EveryModeGivesEachPixelItsPathsResultInAnyLayout) {
    int failedRuns = 0;
    for (int32_t mode = 0; mode <= 41; ++mode) {
        const References refs05(mode, 0.5f), refs1(mode, 1.0f);
        for (const Layout& layout : kLayouts)
            for (int32_t width : kWidths) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << layout.name << ", width " << width
                                                << ", " << layout.rows << " rows, op " << layout.op);
                if (!checkLayout(layout, width, mode, layout.op == 1.0f ? refs1 : refs05) && ++failedRuns == 20) {
                    FAIL() << "stopping after 20 failed layouts";
                }
            }
    }
}

// The same pixels, the parting pairs among them, in groups of four (an
// aligned row, no tail) and alone (an output off the 4-byte grid): the same bytes in the lane-style modes, at
// most one unit apart in any channel in the others.
TEST(Sse41ByteLayouts, APixelAloneAgreesWithItsFourPixelResult) {
    constexpr size_t kPixels = 1024;
    std::mt19937 random(101);
    std::vector<BytePx> bottom = randomByteRow(kPixels, random), top = randomByteRow(kPixels, random);
    for (size_t i = 0; i < sizeof kPartingPairs / sizeof kPartingPairs[0]; ++i)
        bottom[i] = kPartingPairs[i][0], top[i] = kPartingPairs[i][1];
    for (int32_t mode = 0; mode <= 41; ++mode)
        for (float op : {0.0f, 0.3f, 0.5f, 1.0f}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", op " << op);
            const std::vector<BytePx> grouped =
                blendShiftedRow<uint8_t>(blendSse41<uint8_t>, mode, bottom, top, op, ImageShifts{0, 0, 0});
            const std::vector<BytePx> alone =
                blendShiftedRow<uint8_t>(blendSse41<uint8_t>, mode, bottom, top, op, ImageShifts{1, 0, 0});
            const int allowed = lanesAlone(mode) ? 0 : 1;
            int reported = 0;
            for (size_t i = 0; i < kPixels && reported < 5; ++i)
                if (channelGap(alone[i], grouped[i]) > allowed &&
                    !pathsMayPart(mode, bottom[i], top[i], grouped[i])) {
                    ++reported;
                    ADD_FAILURE() << "pixel " << i << ": bottom " << describe(bottom[i]) << ", top "
                                  << describe(top[i]) << "\n  alone   " << describe(alone[i]) << "\n  grouped "
                                  << describe(grouped[i]);
                }
        }
}

}  // namespace

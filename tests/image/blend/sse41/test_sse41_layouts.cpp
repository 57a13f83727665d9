// Every mode over image layouts that send pixels through the four-pixel loop,
// the alignment head and the tail: widths around a group of four, images off
// the 16-byte grid, rows whose alignment alternates, rows stored bottom-up,
// bounds larger than the band and output in place over either input. Each
// pixel must be what its path (group of four or alone) gives it, and nothing
// outside the band may change.
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/sse41/FloatPixels.h"
#include "tests/image/blend/sse41/SimdBlendSupport.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse41;

constexpr int32_t kBandX = 7, kBandY = -3;
constexpr int32_t kWidths[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 31, 32, 33};
constexpr int32_t kMaxWidth = 33, kMaxRows = 4, kMaxMargin = 3;
constexpr int32_t kRightMargin = 2, kBottomMargin = 1;
constexpr size_t kPixelBytes = sizeof(FPx), kCanaryBytes = 64;

// Bottom and top pixels as functions of (x, y), the same for every layout.
class Inputs {
public:
    static const Inputs& get() {
        static const Inputs inputs;
        return inputs;
    }
    const FPx& at(int which, int32_t x, int32_t y) const {
        return pixels[(size_t(which) * kH + size_t(y - kY1)) * kW + size_t(x - kX1)];
    }

private:
    static constexpr int32_t kX1 = kBandX - kMaxMargin, kY1 = kBandY - kMaxMargin;
    static constexpr size_t kW = kMaxMargin + kMaxWidth + kRightMargin, kH = kMaxMargin + kMaxRows + kBottomMargin;
    Inputs() : pixels(2 * kW * kH) {
        std::mt19937 random(2024);
        for (FPx& p : pixels) p = randomUnitPixel(random);
    }
    std::vector<FPx> pixels;
};

// Where one image's pixels lie in memory.
struct Placement {
    size_t shift = 0;        // bytes off the 16-byte grid
    size_t padBytes = 0;     // added to each row: a pad of 8 alternates the rows' alignment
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
        return size_t(int64_t(firstRow) + int64_t(y - bounds.y1) * rowBytes + int64_t(x - bounds.x1) * 16);
    }
    FPx at(int32_t x, int32_t y) const {
        FPx p;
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

// Modes whose single pixels run the lane formula: alone is grouped, bit for bit.
bool lanesAlone(int32_t mode) {
    return mode != 1 && mode != 6 && mode != 8 && mode != 13 && mode != 15 && !(mode >= 26 && mode <= 35);
}

// What each band position gives in a group of four and alone, per mode.
struct References {
    References(int32_t mode, float op) : grouped(kMaxWidth * kMaxRows), alone(kMaxWidth * kMaxRows) {
        for (int32_t y = 0; y < kMaxRows; ++y)
            for (int32_t x = 0; x < kMaxWidth; ++x) {
                const FPx& b = Inputs::get().at(0, kBandX + x, kBandY + y);
                const FPx& t = Inputs::get().at(1, kBandX + x, kBandY + y);
                const size_t i = size_t(y * kMaxWidth + x);
                grouped[i] = fourPixelBody<float>(blendSse41<float>, mode, b, t, op);
                alone[i] = lanesAlone(mode) ? grouped[i] : singlePixel<float>(blendSse41<float>, mode, b, t, op);
            }
    }
    std::vector<FPx> grouped, alone;
};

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
    EXPECT_TRUE(blendSse41<float>(out.view(), bottom.view(), top.view(), band, progress, mode, layout.op));

    bool ok = true;
    int reported = 0;
    std::vector<unsigned char> restored = out.storage;
    for (int32_t y = band.y1; y < band.y2; ++y) {
        // A row whose output starts on the grid runs its whole groups of four
        // in the loop and the rest as a tail; any other row goes pixel by pixel.
        const bool rowOnGrid = reinterpret_cast<uintptr_t>(out.storage.data() + out.offsetOf(band.x1, y)) % 16 == 0;
        const int32_t groupedEnd = rowOnGrid ? band.x1 + width / 4 * 4 : band.x1;
        for (int32_t x = band.x1; x < band.x2; ++x) {
            const size_t i = size_t((y - kBandY) * kMaxWidth + (x - kBandX));
            const FPx got = out.at(x, y);
            const bool grouped = x < groupedEnd;
            if (!samePixel(got, grouped ? refs.grouped[i] : refs.alone[i])) {
                ok = false;
                const bool otherPath = samePixel(got, grouped ? refs.alone[i] : refs.grouped[i]);
                if (reported++ < 3)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") should be computed "
                                  << (grouped ? "in a group" : "alone")
                                  << (otherPath ? " but took the other path" : "") << ": bottom "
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

TEST(Sse41FloatLayouts, EveryModeGivesEachPixelItsOwnResultInAnyLayout) {
    int failedRuns = 0;
    for (int32_t mode = 0; mode <= 41; ++mode) {
        const References refs06(mode, 0.6f), refs1(mode, 1.0f);
        for (const Layout& layout : kLayouts)
            for (int32_t width : kWidths) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << layout.name << ", width " << width
                                                << ", " << layout.rows << " rows, op " << layout.op);
                if (!checkLayout(layout, width, mode, layout.op == 1.0f ? refs1 : refs06) && ++failedRuns == 20) {
                    FAIL() << "stopping after 20 failed layouts";
                }
            }
    }
}

}  // namespace

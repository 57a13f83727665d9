// Progress of one SIMD build at one depth: a report after every 32nd row of
// the band (rows without columns too), none for a band without rows, and a
// stop thrown from a report that keeps the finished rows and leaves the rest.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "host/Exception.h"
#include "tests/image/blend/BlendTestSupport.h"
#include "tests/image/blend/sse41/SimdBlendSupport.h"

namespace simdprogress {

using simdtest::AlignedRow;
using simdtest::Entry;
using simdtest::Px;
using ZQ::Image::ImageView;
using ZQ::Image::Rect;

template <class T>
Px<T> unitPixel(float r, float g, float b, float a) {
    const float white = sizeof(T) == 1 ? 255.0f : sizeof(T) == 2 ? 65535.0f : 1.0f;
    return {T(r * white), T(g * white), T(b * white), T(a * white)};
}

// A column of pixels 3 wide and 80 tall whose top-left pixel is (5, 10),
// blended in Normal; the output starts as 0xCD bytes.
template <class T>
struct Column {
    static constexpr int32_t x1 = 5, y1 = 10, w = 3, h = 80;
    explicit Column(Entry<T>& blend) : entry(blend), b(w * h), t(w * h), out(w * h) {
        for (size_t i = 0; i < size_t(w * h); ++i)
            b.set(i, unitPixel<T>(0.25f, 0.5f, 0.75f, 1)), t.set(i, unitPixel<T>(0.75f, 0.5f, 0.25f, 0.5f));
    }
    ImageView view(AlignedRow<T>& rows) {
        return ImageView{Rect{x1, y1, x1 + w, y1 + h}, rows.base(), int64_t(w * sizeof(Px<T>))};
    }
    bool blend(const Rect& band, ZQ::Image::Progress& progress) {
        return entry(view(out), view(b), view(t), band, progress, 0, 1.0f);
    }
    bool rowWritten(int32_t y) {
        const unsigned char* row = out.base() + size_t(y - y1) * w * sizeof(Px<T>);
        for (size_t i = 0; i < w * sizeof(Px<T>); ++i)
            if (row[i] != 0xCD) return true;
        return false;
    }
    Entry<T>& entry;
    AlignedRow<T> b, t, out;
};

template <class T>
void expectReportsAfterEvery32ndRow(Entry<T>& entry) {
    const struct {
        const char* name;
        Rect band;
        std::vector<std::pair<int64_t, int64_t>> calls;
    } cases[] = {
        {"70 rows", {5, 10, 8, 80}, {{0, 70}, {32, 70}, {64, 70}}},
        {"33 rows", {5, 10, 8, 43}, {{0, 33}, {32, 33}}},
        {"1 row", {6, 20, 8, 21}, {{0, 1}}},
        {"no rows", {5, 30, 8, 30}, {}},
        {"no columns, 33 rows", {6, 10, 6, 43}, {{0, 33}, {32, 33}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Column<T> column(entry);
        blendtest::RecordedProgress progress;
        EXPECT_TRUE(column.blend(c.band, progress));
        EXPECT_EQ(progress.calls, c.calls);
        for (int32_t y = Column<T>::y1; y < Column<T>::y1 + Column<T>::h; ++y) {
            const bool inBand = y >= c.band.y1 && y < c.band.y2 && c.band.x1 < c.band.x2;
            EXPECT_EQ(column.rowWritten(y), inBand) << "row " << y;
        }
    }
}

struct Stop {};

// Throws on its nth report.
template <class E>
struct StopOnReport : ZQ::Image::Progress {
    explicit StopOnReport(int n) : left(n) {}
    void setProgress(int64_t, int64_t) override {
        if (--left == 0) throw E{};
    }
    int left;
};

// 40 rows report after rows 0 and 32: a stop at the nth report leaves rows
// up to 32 (n - 1) finished, as an uninterrupted blend makes them, and the
// later rows untouched.
template <class T, class E>
void expectStopLeavesLaterRows(Entry<T>& entry, int report) {
    const Rect band{5, 10, 8, 50};
    Column<T> finished(entry);
    blendtest::NoProgress quiet;
    finished.blend(band, quiet);

    Column<T> column(entry);
    StopOnReport<E> progress(report);
    EXPECT_THROW(column.blend(band, progress), E);
    const int32_t lastWritten = band.y1 + 32 * (report - 1);
    for (int32_t y = band.y1; y < band.y2; ++y) {
        if (y > lastWritten) {
            EXPECT_FALSE(column.rowWritten(y)) << "row " << y;
            continue;
        }
        const size_t row = size_t(y - Column<T>::y1) * Column<T>::w;
        for (size_t i = row; i < row + Column<T>::w; ++i)
            EXPECT_EQ(std::memcmp(column.out.at(i).data(), finished.out.at(i).data(), sizeof(Px<T>)), 0)
                << "row " << y;
    }
}

template <class T>
void expectStopsPassThrough(Entry<T>& entry) {
    for (int report : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "stop at report " << report);
        expectStopLeavesLaterRows<T, ZQ::Interrupted>(entry, report);
        expectStopLeavesLaterRows<T, Stop>(entry, report);
    }
}

}  // namespace simdprogress

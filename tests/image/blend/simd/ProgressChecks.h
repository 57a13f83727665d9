// Progress of one SIMD build at one depth: a report after every 32nd row of
// the band (rows without columns too), none for a band without rows, and a
// stop thrown from a report that keeps the finished rows and leaves the rest.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "host/Exception.h"
#include "tests/image/blend/BlendTestSupport.h"
#include "tests/image/blend/simd/ProgressColumn.h"

namespace simdprogress {

struct Reports {
    const char* name;
    Rect band;
    std::vector<std::pair<int64_t, int64_t>> calls;
};

// Each band reports as listed, and exactly its rows are written.
template <class T>
void expectReports(Entry<T>& entry, const Px<T>& bottom, const Px<T>& top, const std::vector<Reports>& cases) {
    for (const Reports& c : cases) {
        SCOPED_TRACE(c.name);
        Column<T> column(entry, bottom, top);
        blendtest::RecordedProgress progress;
        EXPECT_TRUE(column.blend(c.band, progress));
        EXPECT_EQ(progress.calls, c.calls);
        for (int32_t y = Column<T>::y1; y < Column<T>::y1 + Column<T>::h; ++y) {
            const bool inBand = y >= c.band.y1 && y < c.band.y2 && c.band.x1 < c.band.x2;
            EXPECT_EQ(column.rowWritten(y), inBand) << "row " << y;
        }
    }
}

// A stop at the nth report, after row 32 (n - 1) of the band: the rows up to
// there finished as an uninterrupted blend makes them, the later rows of the
// band untouched.
template <class T, class E>
void expectStopLeavesLaterRows(Entry<T>& entry, const Px<T>& bottom, const Px<T>& top, const Rect& band, int report) {
    Column<T> finished(entry, bottom, top);
    blendtest::NoProgress quiet;
    finished.blend(band, quiet);

    Column<T> column(entry, bottom, top);
    StopOnReport<E> progress(report);
    EXPECT_THROW(column.blend(band, progress), E);
    const int32_t lastWritten = band.y1 + 32 * (report - 1);
    for (int32_t y = band.y1; y < band.y2; ++y) {
        if (y > lastWritten) {
            EXPECT_FALSE(column.rowWritten(y)) << "row " << y;
            continue;
        }
        for (int32_t x = band.x1; x < band.x2; ++x)
            EXPECT_TRUE(simdtest::samePixel(column.at(x, y), finished.at(x, y))) << "pixel (" << x << ", " << y << ")";
    }
}

// 40 rows report after rows 0 and 32: a stop at either report, whether the
// host's interruption or any other exception, passes through.
template <class T>
void expectStopsPassThrough(Entry<T>& entry, const Px<T>& bottom, const Px<T>& top) {
    const Rect band{5, 10, 8, 50};
    for (int report : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "stop at report " << report);
        expectStopLeavesLaterRows<T, ZQ::Interrupted>(entry, bottom, top, band, report);
        expectStopLeavesLaterRows<T, Stop>(entry, bottom, top, band, report);
    }
}

// The same checks for any build, on quarter-tone pixels.
template <class T>
Px<T> unitPixel(float r, float g, float b, float a) {
    const float white = sizeof(T) == 1 ? 255.0f : sizeof(T) == 2 ? 65535.0f : 1.0f;
    return {T(r * white), T(g * white), T(b * white), T(a * white)};
}

template <class T>
void expectReportsAfterEvery32ndRow(Entry<T>& entry) {
    expectReports<T>(entry, unitPixel<T>(0.25f, 0.5f, 0.75f, 1), unitPixel<T>(0.75f, 0.5f, 0.25f, 0.5f), {
        {"70 rows", {5, 10, 8, 80}, {{0, 70}, {32, 70}, {64, 70}}},
        {"33 rows", {5, 10, 8, 43}, {{0, 33}, {32, 33}}},
        {"1 row", {6, 20, 8, 21}, {{0, 1}}},
        {"no rows", {5, 30, 8, 30}, {}},
        {"no columns, 33 rows", {6, 10, 6, 43}, {{0, 33}, {32, 33}}},
    });
}

template <class T>
void expectStopsPassThrough(Entry<T>& entry) {
    expectStopsPassThrough<T>(entry, unitPixel<T>(0.25f, 0.5f, 0.75f, 1), unitPixel<T>(0.75f, 0.5f, 0.25f, 0.5f));
}

}  // namespace simdprogress

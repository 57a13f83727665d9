// A column of pixels for the progress tests of a SIMD build: 80 rows whose
// top-left pixel is (5, 10), every pixel the same (bottom, top) pair, blended
// in Normal at opacity 1 into an output that starts as 0xCD bytes; and
// progress sinks that stop the blend.
#pragma once

#include <cstdint>

#include "image/Progress.h"
#include "tests/image/blend/simd/Rows.h"

namespace simdprogress {

using simdtest::AlignedRow;
using simdtest::Entry;
using simdtest::Px;
using ZQ::Image::ImageView;
using ZQ::Image::Rect;

template <class T>
struct Column {
    static constexpr int32_t x1 = 5, y1 = 10, h = 80;
    Column(Entry<T>& blend, const Px<T>& bottom, const Px<T>& top, int32_t width = 3)
        : entry(blend), w(width), b(size_t(w * h)), t(size_t(w * h)), out(size_t(w * h)) {
        for (size_t i = 0; i < size_t(w * h); ++i) b.set(i, bottom), t.set(i, top);
    }
    ImageView view(AlignedRow<T>& rows) {
        return ImageView{Rect{x1, y1, x1 + w, y1 + h}, rows.base(), int64_t(w * sizeof(Px<T>))};
    }
    bool blend(const Rect& band, ZQ::Image::Progress& progress) {
        return entry(view(out), view(b), view(t), band, progress, 0, 1.0f);
    }
    bool rowWritten(int32_t y) {
        const unsigned char* row = out.base() + size_t(y - y1) * size_t(w) * sizeof(Px<T>);
        for (size_t i = 0; i < size_t(w) * sizeof(Px<T>); ++i)
            if (row[i] != 0xCD) return true;
        return false;
    }
    Px<T> at(int32_t x, int32_t y) { return out.at(size_t(y - y1) * size_t(w) + size_t(x - x1)); }

    Entry<T>& entry;
    int32_t w;
    AlignedRow<T> b, t, out;
};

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

}  // namespace simdprogress

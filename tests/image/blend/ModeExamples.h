// Worked examples of the blend modes: one bottom and one top pixel through
// a mode's kernel, compared channel by channel with the expected pixel.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include <gtest/gtest.h>

#include "image/ImageView.h"
#include "image/Progress.h"
#include "image/blend/BlendMode.h"

namespace modetest {

using namespace ZQ::Image;

struct NoProgress final : Progress {
    void setProgress(int64_t, int64_t) override {}
};

using Kernel = void(const ImageView&, const SourceAccessor&, const SourceAccessor&, const Rect&, const BlendOp&,
                    Progress&);

template <class T>
using Pixel = std::array<T, 4>;

// Runs the kernel over a 1x1 rect where each view's row is one pixel long. The pixels are taken by
// value, so the caller's arrays never change.
template <class T>
Pixel<T> blendOne(Kernel& kernel, Pixel<T> bottom, Pixel<T> top, float op) {
    Pixel<T> out{};
    const Rect one{0, 0, 1, 1};
    NoProgress progress;
    kernel(ImageView{one, out.data(), sizeof out}, SourceAccessor{ImageView{one, bottom.data(), sizeof bottom}},
           SourceAccessor{ImageView{one, top.data(), sizeof top}}, one, BlendOp{op}, progress);
    return out;
}

template <class T>
struct Example {
    const char* name;
    // Holds a reference to a function, so each example names the kernel function itself.
    Kernel& kernel;
    Pixel<T> bottom, top;
    float op;
    Pixel<T> want;
};

// Takes the table by array reference, so N is deduced from a braced table.
template <class T, size_t N>
void expectExamples(const Example<T> (&examples)[N]) {
    for (const Example<T>& e : examples) {
        const Pixel<T> got = blendOne(e.kernel, e.bottom, e.top, e.op);
        for (int c = 0; c < 4; ++c) {
            // Floats are compared within four ULPs. Integers must match exactly, and unary plus
            // promotes uint8_t so failures print numbers instead of characters.
            if constexpr (std::is_same_v<T, float>) EXPECT_FLOAT_EQ(got[c], e.want[c]) << e.name << ", channel " << c;
            else EXPECT_EQ(+got[c], +e.want[c]) << e.name << ", channel " << c;
        }
    }
}

}  // namespace modetest

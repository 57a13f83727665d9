// Small helpers of the blend tests: one pixel through the portable kernel of
// a mode, progress that records or stays silent, and a guard that keeps the
// SIMD builds out of the way.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "host/Sysctl.h"
#include "support/SimdCeilings.h"
#include "image/ImageView.h"
#include "image/Progress.h"
#include "image/blend/BlendMode.h"
#include "image/blend/BlendPortable.h"

namespace blendtest {

using ZQ::Image::BlendMode;

template <class T>
using Px = std::array<T, 4>;

struct NoProgress : ZQ::Image::Progress {
    void setProgress(int64_t, int64_t) override {}
};

struct RecordedProgress : ZQ::Image::Progress {
    void setProgress(int64_t done, int64_t total) override { calls.emplace_back(done, total); }
    std::vector<std::pair<int64_t, int64_t>> calls;
};

// The portable kernels only, for as long as it lives.
struct PortableOnly : support::CeilingGuard {
    PortableOnly() : CeilingGuard(ZQ::Platform::SimdCeiling::Portable) {}
};

template <class T>
ZQ::Image::ImageView onePixelView(Px<T>& pixel) {
    return ZQ::Image::ImageView{ZQ::Image::Rect{0, 0, 1, 1}, pixel.data(), int64_t(sizeof pixel)};
}

// What the portable path of a mode makes of one bottom and one top pixel.
template <class T>
Px<T> blendOne(BlendMode mode, Px<T> bottom, Px<T> top, float op) {
    Px<T> out{};
    NoProgress progress;
    ZQ::Image::blendPortable<T>(mode, onePixelView(out), ZQ::Image::SourceAccessor{onePixelView(bottom)},
                                ZQ::Image::SourceAccessor{onePixelView(top)}, ZQ::Image::Rect{0, 0, 1, 1},
                                ZQ::Image::BlendOp{op}, progress);
    return out;
}

// Every mode, each at every depth.
inline constexpr auto kModes = [] {
    std::array<BlendMode, 42> modes{};
    for (int i = 0; i < 42; ++i) modes[size_t(i)] = BlendMode(i);
    return modes;
}();

}  // namespace blendtest

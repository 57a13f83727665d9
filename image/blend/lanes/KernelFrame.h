// The walk every SIMD blend kernel shares, whatever its build and depth: the
// interior of the band that both sources cover, and per row the left strip,
// the single pixels up to a 16-byte aligned output, the four-pixel groups
// (aligned source loads when both sources allow them on that row), and the
// tail. Build supplies its lanes, its loads and stores of depth T, and its
// single-pixel form of each mode (Build::Single<T, M>).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include "image/ImageView.h"
#include "image/Progress.h"
#include "image/Rect.h"
#include "image/blend/BlendMode.h"
#include "image/blend/lanes/IntegerChannels.h"
#include "image/blend/lanes/ModeFormula.h"

namespace ZQ::Image::lanes {

struct Span {
    int64_t x1, y1, x2, y2;
};

// The helpers are templates on the build too, so no build's copy can stand
// in for another's.

// The part of the band a source's pixels cover: the band's corners clamped
// into the source's reach, so the result is never wider than the source.
template <class Build>
Span sourceReach(const SourceAccessor& s, const Rect& band) {
    const Rect& b = s.view.bounds;
    const int64_t lox = int64_t(b.x1) - s.minDx, hix = int64_t(b.x2) - 1 - s.maxDx;
    const int64_t loy = int64_t(b.y1) - s.minDy, hiy = int64_t(b.y2) - 1 - s.maxDy;
    const auto clamp = [](int64_t v, int64_t lo, int64_t hi) {
        v = v > lo ? v : lo;
        return v < hi ? v : hi;
    };
    return Span{clamp(band.x1, lox, hix), clamp(band.y1, loy, hiy), clamp(int64_t(band.x2) - 1, lox, hix) + 1,
                clamp(int64_t(band.y2) - 1, loy, hiy) + 1};
}

template <class Build>
Span interiorOf(const Rect& band, const SourceAccessor& bottom, const SourceAccessor& top) {
    Span in{band.x1, band.y1, band.x2, band.y2};
    for (const Span& s : {sourceReach<Build>(bottom, band), sourceReach<Build>(top, band)}) {
        in.x1 = in.x1 > s.x1 ? in.x1 : s.x1;
        in.y1 = in.y1 > s.y1 ? in.y1 : s.y1;
        in.x2 = in.x2 < s.x2 ? in.x2 : s.x2;
        in.y2 = in.y2 < s.y2 ? in.y2 : s.y2;
    }
    if (in.x1 >= in.x2 || in.y1 >= in.y2) return Span{band.x1, band.y1, band.x1, band.y1};
    return in;
}

template <class Build, class T>
unsigned char* pixelAddress(const ImageView& view, int64_t x, int64_t y) {
    return static_cast<unsigned char*>(view.data) + (y - view.bounds.y1) * view.rowBytes +
           (x - view.bounds.x1) * int64_t(4 * sizeof(T));
}

// Integer kernels of modes that only replace the bottom's alpha.
template <class Formula, class T, class = void>
constexpr bool keepsBottomColour = false;
template <class Formula, class T>
constexpr bool keepsBottomColour<Formula, T, std::void_t<decltype(Formula::keepsBottomColour)>> =
    !std::is_same_v<T, float>;

template <class Build, class T, BlendMode M>
void blendKernel(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top, const Rect& band,
                 const BlendOp& op, Progress& progress) {
    using L = typename Build::Lanes;
    using Pixels = typename Build::template Pixels<T>;
    using One = typename Build::template Single<T, M>;
    using Formula = KernelFormula<L, T, M>;
    constexpr int64_t P = 4 * sizeof(T);
    const Span in = interiorOf<Build>(band, bottom, top);
    using V = typename L::V;
    const V opacity = L::loadAligned(op.opacityLanes);
    const int64_t total = int64_t(band.y2) - band.y1;
    for (int64_t y = band.y1; y < band.y2; ++y) {
        unsigned char* out = pixelAddress<Build, T>(output, band.x1, y);
        const unsigned char* b = pixelAddress<Build, T>(bottom.view, band.x1, y);
        const unsigned char* t = pixelAddress<Build, T>(top.view, band.x1, y);
        int64_t x = band.x1;
        const auto single = [&] {
            One::pixel(op, out, b, t);
            ++x, out += P, b += P, t += P;
        };
        if (y >= in.y1 && y < in.y2) {
            while (x < in.x1) single();
            while (x < band.x2 && (reinterpret_cast<uintptr_t>(out) & 15) != 0) single();
            const auto groups = [&](auto aligned) {
                constexpr bool A = decltype(aligned)::value;
                for (; x + 3 < in.x2; x += 4, out += 4 * P, b += 4 * P, t += 4 * P) {
                    if constexpr (keepsBottomColour<Formula, T>) {
                        // The colour round trip returns every stored value, so it is skipped.
                        using C = IntegerChannels<L, T>;
                        const auto stored = C::template loadStored<A>(b);
                        const V alpha = Formula::alphaOver(C::alphaOf(stored), Pixels::template load<A>(t), opacity);
                        C::storeWithAlpha(out, stored, Pixels::alphaIntegers(alpha));
                    } else {
                        Pixels::store(out, Formula::four(Pixels::template load<A>(b), Pixels::template load<A>(t),
                                                          opacity));
                    }
                }
            };
            if (((reinterpret_cast<uintptr_t>(b) | reinterpret_cast<uintptr_t>(t)) & 15) == 0)
                groups(std::true_type{});
            else
                groups(std::false_type{});
        }
        while (x < band.x2) single();
        if (((y - band.y1) & 31) == 0) progress.setProgress(y - band.y1, total);
    }
}

}  // namespace ZQ::Image::lanes

// One (bottom, top) pair at every position of a row: rows of equal pairs laid
// out so that the pixel passes through the head, the groups of four and the
// tail, and every pixel of every layout must give the same result.
#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendMode.h"
#include "tests/image/blend/simd/Rows.h"

namespace simdtest {

// Output on the grid, one pixel or three pixels off it, off the pixel grid
// altogether; sources off the grid.
template <class T>
void expectEveryPosition(Entry<T>& entry, ZQ::Image::BlendMode mode, const Px<T>& bottom, const Px<T>& top, float op,
                         const Px<T>& want, size_t n = 11) {
    const size_t p = sizeof(Px<T>);
    const ImageShifts layouts[] = {{0, 0, 0},      {p, 0, 0}, {16 - p, 0, 0}, {sizeof(T) == 1 ? 1u : 4u, 0, 0},
                                   {0, p, 16 - p}, {p, 8, 4}};
    const std::vector<Px<T>> bottoms(n, bottom), tops(n, top);
    for (const ImageShifts& s : layouts) {
        const std::vector<Px<T>> got = blendRow<T>(entry, int32_t(mode), bottoms, tops, op, s);
        for (size_t i = 0; i < n; ++i)
            EXPECT_TRUE(pixelMatches(got[i], want))
                << "mode " << int(mode) << ", bottom " << text(bottom) << ", top " << text(top) << ", op " << op
                << ": pixel " << i << " of " << n << ", output/bottom/top " << s.output << "/" << s.bottom << "/"
                << s.top << " bytes off the grid";
    }
}

}  // namespace simdtest

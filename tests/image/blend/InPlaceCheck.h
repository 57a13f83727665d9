// One row of random pixels through a kernel into a separate output, over the
// bottom and over the top: the three must agree byte for byte.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "ModeExamples.h"

namespace modetest {

// Each pixel has four channels. Floats are drawn from -0.5 to 1.5 so the kernel also sees values
// outside 0..1; integers take the low bits of each draw.
template <class T>
std::vector<T> randomRow(int32_t pixels, std::mt19937& rng) {
    std::vector<T> row(size_t(pixels) * 4);
    for (T& c : row) {
        if constexpr (std::is_same_v<T, float>) c = std::uniform_real_distribution<float>(-0.5f, 1.5f)(rng);
        else c = T(rng());
    }
    return row;
}

template <class T>
void expectInPlaceMatches(const char* name, Kernel& kernel, float op) {
    SCOPED_TRACE(::testing::Message() << name << " at " << sizeof(T) * 8 << " bits, op " << op);
    constexpr int32_t n = 64;
    // A fixed seed gives every kernel the same rows.
    std::mt19937 rng(7);
    const std::vector<T> bottom = randomRow<T>(n, rng), top = randomRow<T>(n, rng);
    const Rect row{0, 0, n, 1};
    const int64_t rowBytes = int64_t(bottom.size() * sizeof(T));
    auto run = [&](std::vector<T>& out, std::vector<T>& b, std::vector<T>& t) {
        NoProgress progress;
        kernel(ImageView{row, out.data(), rowBytes}, SourceAccessor{ImageView{row, b.data(), rowBytes}},
               SourceAccessor{ImageView{row, t.data(), rowBytes}}, row, BlendOp{op}, progress);
    };
    // Each run gets fresh copies, because a run overwrites whichever input is also its output.
    std::vector<T> b = bottom, t = top, separate(bottom.size());
    run(separate, b, t);
    std::vector<T> overBottom = bottom, overTop = top, b2 = bottom, t2 = top;
    // Output and bottom share one buffer here, so the check passes only if the kernel reads each
    // bottom pixel before writing over it.
    run(overBottom, overBottom, t2);
    run(overTop, b2, overTop);
    // memcmp compares raw bytes, so even float results must match bit for bit.
    EXPECT_EQ(std::memcmp(overBottom.data(), separate.data(), rowBytes), 0) << "output over the bottom";
    EXPECT_EQ(std::memcmp(overTop.data(), separate.data(), rowBytes), 0) << "output over the top";
}

}  // namespace modetest

// Tables of worked pixels through a SIMD build's entry: each row checked in
// every lane of a group of four and on the pixel computed alone, against one
// result, or one per path where the two paths part.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendMode.h"
#include "tests/image/blend/simd/OnePixel.h"

namespace simdtest {

using M = ZQ::Image::BlendMode;

// A row: (mode, bottom, top, op, body) and, where they differ, what a pixel
// alone owes; a name where the row needs one, and a tolerance of the colour
// channels where the worked figure is rounded (the alpha is always exact).
template <class T>
struct Case {
    Case(M mode, const Px<T>& bottom, const Px<T>& top, float op, const Px<T>& body,
         std::optional<Px<T>> alone = std::nullopt)
        : Case(std::string(), mode, bottom, top, op, body, std::move(alone)) {}
    Case(std::string name, M mode, const Px<T>& bottom, const Px<T>& top, float op, const Px<T>& body,
         std::optional<Px<T>> alone = std::nullopt, float tolerance = 0)
        : name(std::move(name)),
          mode(mode),
          bottom(bottom),
          top(top),
          op(op),
          body(body),
          alone(std::move(alone)),
          tolerance(tolerance) {}
    Case(std::string name, M mode, const Px<T>& bottom, const Px<T>& top, float op, const Px<T>& body, float tolerance)
        : Case(std::move(name), mode, bottom, top, op, body, std::nullopt, tolerance) {}

    std::string name;
    M mode;
    Px<T> bottom, top;
    float op;
    Px<T> body;                  // each pixel of a group of four
    std::optional<Px<T>> alone;  // a pixel alone, where it parts from the body
    float tolerance;             // 0: the same bits
};

template <class T>
std::string describe(const Case<T>& c) {
    return (::testing::Message() << (c.name.empty() ? "" : c.name + ": ") << "mode " << int(c.mode) << ", bottom "
                                 << text(c.bottom) << ", top " << text(c.top) << ", op " << c.op)
        .GetString();
}

template <class T>
void expectInGroup(Entry<T>& entry, const std::vector<Case<T>>& cases) {
    for (const Case<T>& c : cases) {
        const std::array<Px<T>, 4> group = inGroupOfFour<T>(entry, int32_t(c.mode), c.bottom, c.top, c.op);
        for (size_t lane = 0; lane < 4; ++lane)
            EXPECT_TRUE(pixelMatches(group[lane], c.body, c.tolerance))
                << describe(c) << "\n  group of four, lane " << lane;
    }
}

template <class T>
void expectEachPath(Entry<T>& entry, const std::vector<Case<T>>& cases) {
    expectInGroup<T>(entry, cases);
    for (const Case<T>& c : cases)
        EXPECT_TRUE(pixelMatches(alone<T>(entry, int32_t(c.mode), c.bottom, c.top, c.op), c.alone.value_or(c.body),
                                 c.tolerance))
            << describe(c) << "\n  pixel alone";
}

}  // namespace simdtest

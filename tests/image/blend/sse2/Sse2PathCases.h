// Worked 8- and 16-bit pixels through the SSE2 entry: the same (bottom, top)
// four times in an aligned group of four, and once alone, each against its
// own channels.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendMode.h"
#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/sse41/SimdBlendSupport.h"

namespace sse2paths {

using M = ZQ::Image::BlendMode;
template <class T>
using Px = simdtest::Px<T>;
using BPx = Px<uint8_t>;
using WPx = Px<uint16_t>;

template <class T>
std::string text(const Px<T>& p) {
    return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ", " +
           std::to_string(p[3]) + ")";
}

// `alone` only where a pixel alone owes other channels than a group of four.
template <class T>
struct PathCase {
    M mode;
    Px<T> bottom, top;
    float op;
    Px<T> body;
    std::optional<Px<T>> alone = std::nullopt;
};

// Every pixel of an aligned row of four: all four-pixel steps.
template <class T>
std::vector<Px<T>> inGroup(int32_t mode, const Px<T>& bottom, const Px<T>& top, float op) {
    return simdtest::blendShiftedRow<T>(ZQ::Image::blendSse2<T>, mode, std::vector<Px<T>>(4, bottom),
                                        std::vector<Px<T>>(4, top), op);
}

// A row of one pixel, its output off the 4- and 8-byte grids as well: a
// single-pixel step whatever the frame does with short rows.
template <class T>
Px<T> alone(int32_t mode, const Px<T>& bottom, const Px<T>& top, float op) {
    return simdtest::blendShiftedRow<T>(ZQ::Image::blendSse2<T>, mode, {bottom}, {top}, op,
                                        simdtest::ImageShifts{sizeof(T) == 1 ? 1u : 2u, 0, 0})[0];
}

template <class T>
std::string describeCase(const PathCase<T>& c) {
    return (testing::Message() << "mode " << int(c.mode) << ", bottom " << text(c.bottom) << ", top "
                               << text(c.top) << ", op " << c.op)
        .GetString();
}

template <class T>
void expectEachPath(const std::vector<PathCase<T>>& cases) {
    for (const PathCase<T>& c : cases) {
        const std::vector<Px<T>> group = inGroup<T>(int32_t(c.mode), c.bottom, c.top, c.op);
        for (size_t i = 0; i < group.size(); ++i)
            EXPECT_EQ(text(group[i]), text(c.body)) << describeCase(c) << ": four-pixel step, lane " << i;
        EXPECT_EQ(text(alone<T>(int32_t(c.mode), c.bottom, c.top, c.op)), text(c.alone.value_or(c.body)))
            << describeCase(c) << ": single-pixel step";
    }
}

// Where only the group of four has a worked result.
template <class T>
void expectInGroup(const std::vector<PathCase<T>>& cases) {
    for (const PathCase<T>& c : cases) {
        const std::vector<Px<T>> group = inGroup<T>(int32_t(c.mode), c.bottom, c.top, c.op);
        for (size_t i = 0; i < group.size(); ++i)
            EXPECT_EQ(text(group[i]), text(c.body)) << describeCase(c) << ": four-pixel step, lane " << i;
    }
}

}  // namespace sse2paths

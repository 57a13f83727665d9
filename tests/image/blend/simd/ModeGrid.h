// Tables of one worked result for each mode and each of a few inputs: the
// inputs listed once, then a row per mode with its results in their order.
#pragma once

#include <vector>

#include <gtest/gtest.h>

#include "tests/image/blend/simd/Cases.h"

namespace simdtest {

template <class T>
struct Input {
    Px<T> bottom, top;
    float op;
};

template <class T>
struct ModeResults {
    M mode;
    std::vector<Px<T>> results;
};

template <class T>
std::vector<Case<T>> gridCases(const std::vector<Input<T>>& inputs, const std::vector<ModeResults<T>>& rows) {
    std::vector<Case<T>> cases;
    for (const ModeResults<T>& row : rows) {
        EXPECT_EQ(row.results.size(), inputs.size()) << "mode " << int(row.mode);
        for (size_t i = 0; i < inputs.size() && i < row.results.size(); ++i)
            cases.push_back({row.mode, inputs[i].bottom, inputs[i].top, inputs[i].op, row.results[i]});
    }
    return cases;
}

}  // namespace simdtest

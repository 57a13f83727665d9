// Tables that set float and 16-bit rows side by side, each row checked on
// both paths of the entry of its depth.
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "tests/image/blend/simd/Cases.h"
#include "tests/image/blend/simd/WeightlessCases.h"

namespace simdtest {

using Floats = Case<float>;
using Words = Case<uint16_t>;
using FloatOrWordCase = std::variant<Floats, Words>;

inline void expectEachPath(Entry<float>& floats, Entry<uint16_t>& words, const std::vector<FloatOrWordCase>& cases) {
    for (const FloatOrWordCase& c : cases) {
        if (const Floats* f = std::get_if<Floats>(&c))
            expectEachPath<float>(floats, {*f});
        else
            expectEachPath<uint16_t>(words, {std::get<Words>(c)});
    }
}

// Opacity 0 keeps the bottom as it is, in each mode given, at both depths.
inline std::vector<FloatOrWordCase> keptAtOpacityZero(const std::vector<M>& modes, const FPx& floatBottom,
                                                      const FPx& floatTop, const WPx& wordBottom, const WPx& wordTop) {
    std::vector<FloatOrWordCase> cases;
    for (const Floats& c : weightlessCases<float>(modes, floatBottom, floatTop, {NoWeight::Opacity}))
        cases.push_back(c);
    for (const Words& c : weightlessCases<uint16_t>(modes, wordBottom, wordTop, {NoWeight::Opacity}))
        cases.push_back(c);
    return cases;
}

}  // namespace simdtest

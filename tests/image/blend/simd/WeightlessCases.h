// Rows in which the top or the bottom carries no weight, for each mode given
// and each way listed (all five unless listed): opacity 0 or a top alpha of 0
// keep the bottom, two alphas of 0 keep the bottom's colour, and a top at
// opacity 1 over a bottom alpha of 0 gives the top.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/image/blend/simd/Cases.h"

namespace simdtest {

enum class NoWeight { Opacity, TopAlpha, TopAlphaAtHalfOpacity, BothAlphas, BottomAlpha };

template <class T>
Case<T> weightlessCase(M mode, const Px<T>& bottom, const Px<T>& top, NoWeight way) {
    const Px<T> clearBottom{bottom[0], bottom[1], bottom[2], 0}, clearTop{top[0], top[1], top[2], 0};
    const std::string name = "mode " + std::to_string(int(mode));
    switch (way) {
        case NoWeight::Opacity:
            return {name + ", op 0", mode, bottom, top, 0, bottom};
        case NoWeight::TopAlpha:
            return {name + ", top alpha 0", mode, bottom, clearTop, 1, bottom};
        case NoWeight::TopAlphaAtHalfOpacity:
            return {name + ", top alpha 0 at op 0.5", mode, bottom, clearTop, 0.5f, bottom};
        case NoWeight::BothAlphas:
            return {name + ", both alphas 0", mode, clearBottom, clearTop, 1, clearBottom};
        case NoWeight::BottomAlpha:
            break;
    }
    return {name + ", bottom alpha 0", mode, clearBottom, top, 1, top};
}

template <class T>
std::vector<Case<T>> weightlessCases(const std::vector<M>& modes, const Px<T>& bottom, const Px<T>& top,
                                     std::initializer_list<NoWeight> ways = {
                                         NoWeight::Opacity, NoWeight::TopAlpha, NoWeight::TopAlphaAtHalfOpacity,
                                         NoWeight::BothAlphas, NoWeight::BottomAlpha}) {
    std::vector<Case<T>> cases;
    for (M mode : modes)
        for (NoWeight way : ways) cases.push_back(weightlessCase<T>(mode, bottom, top, way));
    return cases;
}

}  // namespace simdtest

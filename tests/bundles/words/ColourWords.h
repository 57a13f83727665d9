// The graph test effect's words for the levels filter:
//   levels(x, inLow, inHigh, outLow, outHigh, gamma, clampWhite)
// the BalanceFilter settings in its constructor's order, clampWhite 0 or 1;
// e.g. levels(layer, 0.11, 0.165, 0, 1, 1, 1) is the effect's matte levels.
#pragma once

#include <memory>
#include <string>

#include "bundles/words/WordArgs.h"
#include "image/colour/BalanceFilter.h"

namespace words {

// The filter a word names, or null when the word is not one of these.
inline std::unique_ptr<ZQ::Image::FilterBase> makeColourWord(const std::string& word, const WordArgs& args) {
    if (word != "levels") return nullptr;
    args.expect(1, 6);
    const auto n = [&args](size_t i) { return args.setting(i); };
    return std::make_unique<ZQ::Image::BalanceFilter>(args.nodes[0], args.numbers[5] != 0.0, n(0), n(1), n(2), n(3),
                                                      n(4));
}

}  // namespace words

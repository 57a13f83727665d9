// The graph test effect's words for the HSV filters:
//   hsv(x, hueShift, saturation, value)   HSV colour correction over x, on a
//                                          levels base that changes nothing
#pragma once

#include <memory>
#include <string>

#include "bundles/words/WordArgs.h"
#include "image/colour/HSVCCFilter.h"

namespace words {

// The filter a word names, or null when the word is not one of these.
inline std::unique_ptr<ZQ::Image::FilterBase> makeHsvWord(const std::string& word, const WordArgs& args) {
    if (word != "hsv") return nullptr;
    args.expect(1, 3);
    return std::make_unique<ZQ::Image::HSVCCFilter>(args.nodes[0], false, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f,
                                                    args.setting(0), args.setting(1),
                                                    args.setting(2));
}

}  // namespace words

// The graph test effect's words for the blend filters:
//   blend(bottom, top, mode, opacity)
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "bundles/words/WordArgs.h"
#include "image/blend/BlendFilter.h"

namespace words {

// The filter a word names, or null when the word is not one of these.
inline std::unique_ptr<ZQ::Image::FilterBase> makeBlendWord(const std::string& word, const WordArgs& args) {
    if (word != "blend") return nullptr;
    args.expect(2, 2);
    // Any int32 is a mode.
    return std::make_unique<ZQ::Image::BlendFilter>(args.nodes[0], args.nodes[1],
                                                    ZQ::Image::BlendMode(args.wholeSetting(0)), args.setting(1));
}

}  // namespace words

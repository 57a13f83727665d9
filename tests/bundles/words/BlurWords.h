// The graph test effect's words for the blur filters:
//   blur(x, sigma)                                    both directions
//   blur(x, sigmaX, sigmaY)
//   blur(x, sigmaX, sigmaY, orderX, orderY)
//   blur(x, sigmaX, sigmaY, orderX, orderY, threshold)
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bundles/words/WordArgs.h"
#include "image/blur/GaussianBlurFilter.h"

namespace words {

// The filter a word names, or null when the word is not one of these.
inline std::unique_ptr<ZQ::Image::FilterBase> makeBlurWord(const std::string& word, const WordArgs& args) {
    if (word != "blur") return nullptr;
    const size_t count = args.numbers.size();
    if (args.nodes.size() != 1 || (count != 1 && count != 2 && count != 4 && count != 5))
        throw ZQ::Host::OFX::Error(kOfxStatErrFormat);
    const float settings[3] = {args.setting(0), args.setting(count >= 2 ? 1 : 0), count == 5 ? args.setting(4) : 0.0f};
    const int32_t orderX = count >= 4 ? args.wholeSetting(2) : 0;
    const int32_t orderY = count >= 4 ? args.wholeSetting(3) : 0;
    return std::make_unique<ZQ::Image::GaussianBlurFilter>(args.nodes[0], settings, orderX, orderY);
}

}  // namespace words

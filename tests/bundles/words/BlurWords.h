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
    const std::vector<double>& v = args.numbers;
    const size_t count = v.size();
    if (args.nodes.size() != 1 || (count != 1 && count != 2 && count != 4 && count != 5))
        throw ZQ::Host::OFX::Error(kOfxStatErrFormat);
    const float settings[3] = {float(v[0]), float(count >= 2 ? v[1] : v[0]), float(count == 5 ? v[4] : 0.0)};
    const int32_t orderX = count >= 4 ? int32_t(v[2]) : 0;
    const int32_t orderY = count >= 4 ? int32_t(v[3]) : 0;
    return std::make_unique<ZQ::Image::GaussianBlurFilter>(args.nodes[0], settings, orderX, orderY);
}

}  // namespace words

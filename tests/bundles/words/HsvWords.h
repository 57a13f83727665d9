// The graph test effect's words for the HSV filters.
#pragma once

#include <memory>
#include <string>

#include "bundles/words/WordArgs.h"

namespace words {

// The filter a word names, or null when the word is not one of these.
inline std::unique_ptr<ZQ::Image::FilterBase> makeHsvWord(const std::string&, const WordArgs&) { return nullptr; }

}  // namespace words

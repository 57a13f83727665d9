// What a filter word of the graph test effect was given: its input nodes and
// its numeric settings, each in the order of the text.
#pragma once

#include <vector>

#include "host/Exception.h"
#include "host/ofx/OfxCore.h"
#include "image/FilterBase.h"

namespace words {

struct WordArgs {
    std::vector<ZQ::Image::FilterBase*> nodes;
    std::vector<double> numbers;

    // Throws the script's format error unless the word got exactly these counts.
    void expect(size_t nodeCount, size_t numberCount) const {
        if (nodes.size() != nodeCount || numbers.size() != numberCount)
            throw ZQ::Host::OFX::Error(kOfxStatErrFormat);
    }
};

}  // namespace words

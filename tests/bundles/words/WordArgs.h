// What a filter word of the graph test effect was given: its input nodes and
// its numeric settings, each in the order of the text.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

#include "host/Exception.h"
#include "host/ofx/OfxCore.h"
#include "image/FilterBase.h"

namespace words {

struct WordArgs {
    std::vector<ZQ::Image::FilterBase*> nodes;
    std::vector<double> numbers;

    // Setting i as a float; a finite number beyond the float range is a format
    // error rather than a conversion without a defined result.
    float setting(size_t i) const {
        const double v = numbers[i];
        if (v > double(FLT_MAX) && v != HUGE_VAL) throw ZQ::Host::OFX::Error(kOfxStatErrFormat);
        if (v < -double(FLT_MAX) && v != -HUGE_VAL) throw ZQ::Host::OFX::Error(kOfxStatErrFormat);
        return float(v);
    }

    // Setting i as an int32; anything but a whole number in range is a format error.
    int32_t wholeSetting(size_t i) const {
        const double v = numbers[i];
        if (!(v >= INT32_MIN && v <= INT32_MAX) || v != double(int64_t(v)))
            throw ZQ::Host::OFX::Error(kOfxStatErrFormat);
        return int32_t(v);
    }

    // Throws the script's format error unless the word got exactly these counts.
    void expect(size_t nodeCount, size_t numberCount) const {
        if (nodes.size() != nodeCount || numbers.size() != numberCount)
            throw ZQ::Host::OFX::Error(kOfxStatErrFormat);
    }
};

}  // namespace words

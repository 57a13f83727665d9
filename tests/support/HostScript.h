// How test effects read what a test scripted into the host's own properties
// ("StrobixTest.*") and note back what they did. Unreadable reads as absent.
#pragma once

#include <string>
#include <vector>

#include "host/ofx/OfxSuites.h"

namespace support {

// Each read asks the property suite about the host's own property set; a failed read yields 0
// elements, an empty string, the caller's fallback or a zero, and never an error.
struct HostScript {
    const OfxPropertySuiteV1* suite;
    OfxPropertySetHandle host;

    // count starts at 0 and is returned only when the suite answers OK, so a property the host
    // lacks has dimension 0 and the vector readers below return empty vectors.
    int dimension(const char* name) const {
        int count = 0;
        return suite->propGetDimension(host, name, &count) == kOfxStatOK ? count : 0;
    }
    std::string string(const char* name, int index = 0) const {
        char* value = nullptr;
        // A null pointer from a successful read is also turned into "", since building a
        // std::string from null is undefined.
        if (suite->propGetString(host, name, index, &value) != kOfxStatOK || !value) return "";
        return value;
    }
    std::vector<std::string> strings(const char* name) const {
        std::vector<std::string> values;
        // Reads index 0 to dimension-1 one at a time; an element that fails to read becomes ""
        // rather than shortening the vector.
        for (int i = 0, n = dimension(name); i < n; ++i) values.push_back(string(name, i));
        return values;
    }
    int integer(const char* name, int fallback) const {
        int value = 0;
        return suite->propGetInt(host, name, 0, &value) == kOfxStatOK ? value : fallback;
    }
    std::vector<int> ints(const char* name) const {
        std::vector<int> values(dimension(name));
        // Element statuses are not checked; the vector starts zero-filled, so an element the suite
        // does not write stays 0.
        for (size_t i = 0; i < values.size(); ++i) suite->propGetInt(host, name, static_cast<int>(i), &values[i]);
        return values;
    }
    std::vector<double> doubles(const char* name) const {
        std::vector<double> values(dimension(name));
        for (size_t i = 0; i < values.size(); ++i)
            suite->propGetDouble(host, name, static_cast<int>(i), &values[i]);
        return values;
    }
    // Writes at index dimension(name), one past the last held value: with two values already
    // noted, the new one goes to index 2.
    void append(const char* name, const char* value) const { suite->propSetString(host, name, dimension(name), value); }
    void append(const char* name, int value) const { suite->propSetInt(host, name, dimension(name), value); }
};

}  // namespace support

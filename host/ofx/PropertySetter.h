// Sets and reads several properties of one property set, turning failed
// calls into Error while throwOnError is set (reads always throw).
#pragma once

#include <string>
#include <vector>

#include "host/ofx/OfxSuites.h"

namespace ZQ::Host::OFX {

struct PropertySetter {
    explicit PropertySetter(const OfxPropertySuiteV1* suite) : suite(suite) {}

    void setString(const char* name, int index, const char* value) const;
    void setInt(const char* name, int index, int value) const;
    void setDouble(const char* name, int index, double value) const;
    void setStringArray(const char* name, const std::vector<std::string>& values) const;
    std::string getStringProperty(const char* name, int index) const;

    const OfxPropertySuiteV1* suite;
    OfxPropertySetHandle handle = nullptr;
    bool throwOnError = true;

private:
    void check(OfxStatus status) const;
};

}  // namespace ZQ::Host::OFX

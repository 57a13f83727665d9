/*
 * Wraps the property suite's set and get calls for the one property set held in handle, which
 * callers assign before the first call. Each setter passes the suite's status to check. check
 * throws Error only while throwOnError is set. getStringProperty throws on any failure whatever
 * the flag says.
 */
#include "host/ofx/PropertySetter.h"

#include "host/Exception.h"

namespace ZQ::Host::OFX {

void PropertySetter::check(OfxStatus status) const {
    // While throwOnError is false a non-OK status is dropped, so a run of setters keeps going past
    // a failed write.
    if (status != kOfxStatOK && throwOnError) throw Error(status);
}

void PropertySetter::setString(const char* name, int index, const char* value) const {
    check(suite->propSetString(handle, name, index, value));
}

void PropertySetter::setInt(const char* name, int index, int value) const {
    check(suite->propSetInt(handle, name, index, value));
}

void PropertySetter::setDouble(const char* name, int index, double value) const {
    check(suite->propSetDouble(handle, name, index, value));
}

void PropertySetter::setStringArray(const char* name, const std::vector<std::string>& values) const {
    // The pointers borrow the strings' own buffers, which stay valid because values is not touched
    // until propSetStringN returns.
    std::vector<const char*> texts;
    texts.reserve(values.size());
    for (const std::string& v : values) texts.push_back(v.c_str());
    // The count passes through int, the type the suite takes for a number of values.
    check(suite->propSetStringN(handle, name, static_cast<int>(texts.size()), texts.data()));
}

std::string PropertySetter::getStringProperty(const char* name, int index) const {
    char* value = nullptr;
    const OfxStatus status = suite->propGetString(handle, name, index, &value);
    if (status != kOfxStatOK) throw Error(status);
    // std::string cannot be built from a null pointer, so a null result from the suite becomes an
    // empty string.
    return value ? std::string(value) : std::string();
}

}  // namespace ZQ::Host::OFX

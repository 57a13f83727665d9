/*
 * Binds the generic parameter records to an OpenFX host. Every typed get and set turns a record
 * index into that record's OFX name and asks the image-effect suite for the parameter set. It then
 * looks the parameter up in the parameter suite and moves the value through the suite's variadic
 * calls. No handle is cached, so each call repeats both lookups. A refused parameter set throws
 * Error, while a parameter the host does not know reads as zero or empty and ignores writes. The
 * setKey functions call the virtual At setters, so a derived class's overrides apply to them.
 */
#include "host/ofx/Parameters.h"

#include "host/Exception.h"
#include "host/ofx/Host.h"
#include "host/ofx/OfxNames.h"

namespace ZQ::Host::OFX {

// rowColumnHost is true only when the read succeeds and reports a positive count. For example, a
// host that lacks the property, or reports 0 columns, leaves it false.
Parameters::Parameters(Host* host) : host(host) {
    int columns = 0;
    rowColumnHost = host->propertySuite->propGetInt(host->ofxHost->host, kOfxParamHostPropPageRowColumnCount, 0,
                                                    &columns) == kOfxStatOK &&
                    columns > 0;
}

// Returns a new heap object bound to this host.
Parameters* Host::createParameters() { return new Parameters(this); }

// The defaulted copy keeps the same host pointer and rowColumnHost along with the base's records.
Parameters* Host::cloneParameters(const Parameters& other) { return new Parameters(other); }

// Uses the host's descriptor table, so the first row script name for the record's code wins over
// the record's own name.
std::string Parameters::ofxParamName(Index index) const {
    return OFX::ofxParamName(host->paramDescriptors, records[index]);
}

// The parameter set is fetched again on each call. properties receives the parameter's property
// set when paramGetHandle succeeds.
OfxParamHandle Parameters::lookUp(Index index, OfxPropertySetHandle* properties) const {
    OfxParamSetHandle set = nullptr;
    const OfxStatus status = host->imageEffectSuite->getParamSet(host->effect, &set);
    if (status != kOfxStatOK) throw Error(status);
    OfxParamHandle handle = nullptr;
    // A parameter the host does not know reads as zero and ignores writes.
    if (host->parameterSuite->paramGetHandle(set, ofxParamName(index).c_str(), &handle, properties) != kOfxStatOK)
        return nullptr;
    return handle;
}

OfxParamHandle Parameters::paramHandle(Index index) const {
    OfxPropertySetHandle properties = nullptr;
    return lookUp(index, &properties);
}

PropertySetter Parameters::paramProperties(Index index) const {
    OfxPropertySetHandle properties = nullptr;
    // On a failed lookup the property set is cleared, so a set the host may have written during
    // the failed call is never handed on.
    if (!lookUp(index, &properties)) properties = nullptr;
    PropertySetter setter(host->propertySuite);
    setter.handle = properties;
    return setter;
}

// --- current values ---

double Parameters::getDouble(Index index) {
    // Each getter starts from a default value, and the status of paramGetValue is not checked. An
    // unknown parameter or a failed read therefore returns that default; here it is 0.0.
    double value = 0.0;
    if (OfxParamHandle h = paramHandle(index)) host->parameterSuite->paramGetValue(h, &value);
    return value;
}

int32_t Parameters::getInt(Index index) {
    // Booleans, integers and choices all come back through an int, matching what the suite writes
    // for those types.
    int value = 0;
    if (OfxParamHandle h = paramHandle(index)) host->parameterSuite->paramGetValue(h, &value);
    return value;
}

bool Parameters::getBool(Index index) {
    int value = 0;
    if (OfxParamHandle h = paramHandle(index)) host->parameterSuite->paramGetValue(h, &value);
    return value != 0;
}

Param::RgbValue Parameters::getRgb(Index index) {
    Param::RgbValue value;
    // The host writes the three components through separate pointers in r, g, b order.
    if (OfxParamHandle h = paramHandle(index)) host->parameterSuite->paramGetValue(h, &value.r, &value.g, &value.b);
    return value;
}

Param::Double2DValue Parameters::getDouble2D(Index index) {
    Param::Double2DValue value;
    if (OfxParamHandle h = paramHandle(index)) host->parameterSuite->paramGetValue(h, &value.x, &value.y);
    return value;
}

std::string Parameters::getString(Index index) {
    // The host's text is copied at once, and a null pointer gives an empty string.
    char* text = nullptr;
    if (OfxParamHandle h = paramHandle(index)) host->parameterSuite->paramGetValue(h, &text);
    return text ? std::string(text) : std::string();
}

// --- values at a time ---

double Parameters::getDoubleAt(Index index, double time) {
    // Same as the current-value getters, but with the time placed before the variadic pointer.
    double value = 0.0;
    if (OfxParamHandle h = paramHandle(index)) host->parameterSuite->paramGetValueAtTime(h, time, &value);
    return value;
}

int32_t Parameters::getIntAt(Index index, double time) {
    int value = 0;
    if (OfxParamHandle h = paramHandle(index)) host->parameterSuite->paramGetValueAtTime(h, time, &value);
    return value;
}

bool Parameters::getBoolAt(Index index, double time) {
    int value = 0;
    if (OfxParamHandle h = paramHandle(index)) host->parameterSuite->paramGetValueAtTime(h, time, &value);
    return value != 0;
}

Param::RgbValue Parameters::getRgbAt(Index index, double time) {
    Param::RgbValue value;
    if (OfxParamHandle h = paramHandle(index))
        host->parameterSuite->paramGetValueAtTime(h, time, &value.r, &value.g, &value.b);
    return value;
}

Param::Double2DValue Parameters::getDouble2DAt(Index index, double time) {
    Param::Double2DValue value;
    if (OfxParamHandle h = paramHandle(index)) host->parameterSuite->paramGetValueAtTime(h, time, &value.x, &value.y);
    return value;
}

std::string Parameters::getStringAt(Index index, double time) {
    char* text = nullptr;
    if (OfxParamHandle h = paramHandle(index)) host->parameterSuite->paramGetValueAtTime(h, time, &text);
    return text ? std::string(text) : std::string();
}

// --- writes: failures are not reported ---

void Parameters::setDouble(double value, Index index) {
    // value passes through the variadic tail as a double.
    if (OfxParamHandle h = paramHandle(index)) host->parameterSuite->paramSetValue(h, value);
}

void Parameters::setInt(int32_t value, Index index) {
    // The cast makes the promoted int explicit; int32_t and int have the same width under LP64.
    if (OfxParamHandle h = paramHandle(index)) host->parameterSuite->paramSetValue(h, static_cast<int>(value));
}

void Parameters::setBool(bool value, Index index) {
    // true and false are sent as 1 and 0, the int form the suite expects for booleans.
    if (OfxParamHandle h = paramHandle(index)) host->parameterSuite->paramSetValue(h, value ? 1 : 0);
}

void Parameters::setRgb(const Param::RgbValue& value, Index index) {
    if (OfxParamHandle h = paramHandle(index)) host->parameterSuite->paramSetValue(h, value.r, value.g, value.b);
}

void Parameters::setDouble2D(const Param::Double2DValue& value, Index index) {
    if (OfxParamHandle h = paramHandle(index)) host->parameterSuite->paramSetValue(h, value.x, value.y);
}

void Parameters::setString(const std::string& value, Index index) {
    // The pointer from c_str() stays valid only while value is unchanged, so the host reads the
    // text during this call.
    if (OfxParamHandle h = paramHandle(index)) host->parameterSuite->paramSetValue(h, value.c_str());
}

void Parameters::setDoubleAt(double value, Index index, double time) {
    if (OfxParamHandle h = paramHandle(index)) host->parameterSuite->paramSetValueAtTime(h, time, value);
}

void Parameters::setIntAt(int32_t value, Index index, double time) {
    if (OfxParamHandle h = paramHandle(index))
        host->parameterSuite->paramSetValueAtTime(h, time, static_cast<int>(value));
}

void Parameters::setBoolAt(bool value, Index index, double time) {
    if (OfxParamHandle h = paramHandle(index)) host->parameterSuite->paramSetValueAtTime(h, time, value ? 1 : 0);
}

void Parameters::setRgbAt(const Param::RgbValue& value, Index index, double time) {
    if (OfxParamHandle h = paramHandle(index))
        host->parameterSuite->paramSetValueAtTime(h, time, value.r, value.g, value.b);
}

void Parameters::setDouble2DAt(const Param::Double2DValue& value, Index index, double time) {
    if (OfxParamHandle h = paramHandle(index))
        host->parameterSuite->paramSetValueAtTime(h, time, value.x, value.y);
}

void Parameters::setStringAt(const std::string& value, Index index, double time) {
    if (OfxParamHandle h = paramHandle(index)) host->parameterSuite->paramSetValueAtTime(h, time, value.c_str());
}

void Parameters::setEnabled(bool enabled, Index index) {
    const PropertySetter properties = paramProperties(index);
    // A parameter the host would not hand over has no property set to write:
    // fail as the host would for it, without passing it a null handle.
    if (!properties.handle) throw Error(kOfxStatErrBadHandle);
    // Example: setEnabled(false, i) writes 0 at index 0 of the enabled property of parameter i.
    properties.setInt(kOfxParamPropEnabled, 0, enabled ? 1 : 0);
}

// Keys go through the table, so a derived set's "At" setters apply.
void Parameters::setKeyDouble(double value, Index index, double time) { setDoubleAt(value, index, time); }
// Example: a derived set that overrides setIntAt also changes setKeyInt, with no override of
// setKeyInt needed.
void Parameters::setKeyInt(int32_t value, Index index, double time) { setIntAt(value, index, time); }
void Parameters::setKeyBool(bool value, Index index, double time) { setBoolAt(value, index, time); }
void Parameters::setKeyRgb(const Param::RgbValue& value, Index index, double time) {
    setRgbAt(value, index, time);
}
void Parameters::setKeyDouble2D(const Param::Double2DValue& value, Index index, double time) {
    setDouble2DAt(value, index, time);
}
// Like the other setKey functions, this adds nothing beyond its At setter unless a derived class
// overrides that setter.
void Parameters::setKeyString(const std::string& value, Index index, double time) {
    setStringAt(value, index, time);
}

}  // namespace ZQ::Host::OFX

// One parameter of a ParamSet: its properties, its value and its keys.
// Values and keys are locked, as render threads read them concurrently;
// the property set is not.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "host/ofx/OfxCore.h"
#include "tools/testhost/ParamTypes.h"
#include "tools/testhost/PropertySet.h"

namespace testhost {

class Param {
public:
    // Sets "OfxParamPropType", "OfxPropName" and "OfxParamPropScriptName";
    // throws std::invalid_argument for an unknown type.
    Param(std::string type, std::string name);
    ~Param();
    Param(const Param&) = delete;
    Param& operator=(const Param&) = delete;

    OfxParamHandle handle() { return reinterpret_cast<OfxParamHandle>(this); }
    static Param* fromHandle(OfxParamHandle h);  // null unless live

    const std::string& name() const { return name_; }
    const std::string& type() const { return type_; }
    const ValueShape& shape() const { return shape_; }
    PropertySet& properties() { return properties_; }

    // Until set, the value is the "OfxParamPropDefault" property (all its
    // elements), else zeros or an empty text. Ints and booleans are numbers too.
    std::vector<double> numbers() const;
    std::string text() const;
    // Throw std::invalid_argument unless the type takes that value: its count
    // of numbers, or a text.
    void setNumbers(std::vector<double> values);
    void setText(std::string value);

    // The key at exactly `time`, else the current value.
    std::vector<double> numbersAt(double time) const;
    std::string textAt(double time) const;
    // Also throw std::invalid_argument for a NaN time, which no key can have.
    void setNumbersAt(double time, std::vector<double> values);
    void setTextAt(double time, std::string value);
    std::vector<double> keyTimes() const;  // sorted
    bool deleteKey(double time);           // false if no key is at `time`
    void deleteAllKeys();

    // Suite side: text the host owns, valid until the value it shows changes.
    const char* textPointer();
    const char* textPointerAt(double time);

private:
    struct Value {
        std::vector<double> numbers;
        std::string text;
    };

    // The caller holds mutex_ for these.
    const Value* keyAt(double time) const;
    std::vector<double> currentNumbers() const;
    std::string defaultText() const;
    const char* currentTextPointer();
    Value checked(std::vector<double> numbers) const;
    Value checked(std::string text) const;
    void addKey(double time, Value value);

    std::string type_;
    std::string name_;
    ValueShape shape_;
    PropertySet properties_;

    mutable std::mutex mutex_;
    bool valueSet_ = false;
    Value value_;
    std::string shownDefault_;  // the default text as last handed out
    std::map<double, Value> keys_;
};

}  // namespace testhost

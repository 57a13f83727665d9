/*
 * Stores one parameter's value: a current value, a default read from the "OfxParamPropDefault"
 * property until a value is set, and keys at exact times in a sorted map. Every public reader and
 * writer takes the parameter's mutex and then calls unlocked helpers. Values are checked against
 * the type's ValueShape before the lock, so a rejected value changes nothing. Each live Param
 * registers its address in a process-wide registry, which fromHandle consults to turn a plug-in
 * handle back into an object.
 */
#include "tools/testhost/Param.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "host/ofx/OfxNames.h"
#include "tools/testhost/Registry.h"

namespace testhost {
namespace {

constexpr const char kParamPropType[] = "OfxParamPropType";  // not in host/ofx/OfxNames.h

// Allocated once and never deleted, so it outlives every Param, including any destroyed during
// static teardown.
HandleRegistry& liveParams() {
    static HandleRegistry* registry = new HandleRegistry;
    return *registry;
}

// Runs in the member initialiser list, so an unknown type throws before the constructor body
// registers the Param.
const ValueShape& knownShape(const std::string& type) {
    const ValueShape* shape = valueShape(type);
    if (!shape) throw std::invalid_argument("no parameter type \"" + type + "\"");
    return *shape;
}

}  // namespace

// Initialises shape_ from type_, not from the moved-from argument; this depends on type_ being
// declared before shape_.
Param::Param(std::string type, std::string name)
    : type_(std::move(type)), name_(std::move(name)), shape_(knownShape(type_)) {
    properties_.setString(kParamPropType, type_);
    properties_.setString(kOfxPropName, name_);
    properties_.setString(kOfxParamPropScriptName, name_);
    liveParams().add(this);
}

Param::~Param() { liveParams().remove(this); }

// Only registered addresses are cast back, so a stale or foreign handle yields null.
Param* Param::fromHandle(OfxParamHandle h) {
    return h && liveParams().contains(h) ? reinterpret_cast<Param*>(h) : nullptr;
}

const Param::Value* Param::keyAt(double time) const {
    if (std::isnan(time)) return nullptr;  // a NaN would match any key in the map
    auto it = keys_.find(time);
    return it == keys_.end() ? nullptr : &it->second;
}

// Order: a set value, then a default stored as doubles or as ints converted to doubles, then
// `count` zeros (an RGB with no default gives {0,0,0}). A default of another length is returned as
// it is.
std::vector<double> Param::currentNumbers() const {
    if (shape_.kind != ValueKind::Numbers) return {};
    if (valueSet_) return value_.numbers;
    if (properties_.has(kOfxParamPropDefault) && properties_.dimension(kOfxParamPropDefault) > 0) {
        switch (properties_.type(kOfxParamPropDefault)) {
        case PropType::Double: return properties_.doubles(kOfxParamPropDefault);
        case PropType::Int: {
            std::vector<int> ints = properties_.ints(kOfxParamPropDefault);
            return std::vector<double>(ints.begin(), ints.end());
        }
        default: break;
        }
    }
    return std::vector<double>(static_cast<size_t>(shape_.count), 0.0);
}

// A default that is not a string, or has no elements, reads as empty text.
std::string Param::defaultText() const {
    if (properties_.has(kOfxParamPropDefault) && properties_.dimension(kOfxParamPropDefault) > 0 &&
        properties_.type(kOfxParamPropDefault) == PropType::String)
        return properties_.getString(kOfxParamPropDefault);
    return {};
}

// The default is copied into shownDefault_ because a temporary's c_str would dangle once this
// returns.
const char* Param::currentTextPointer() {
    if (valueSet_) return value_.text.c_str();
    std::string text = defaultText();
    // Reassign only on change, so a pointer handed out earlier stays valid.
    if (text != shownDefault_) shownDefault_ = std::move(text);
    return shownDefault_.c_str();
}

std::vector<double> Param::numbers() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return currentNumbers();
}

std::string Param::text() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (shape_.kind != ValueKind::Text) return {};
    return valueSet_ ? value_.text : defaultText();
}

// The count must match exactly. A Double2D given 3 numbers throws "... takes 2 numbers", and a
// String parameter given numbers throws "... takes no numbers".
Param::Value Param::checked(std::vector<double> numbers) const {
    if (shape_.kind != ValueKind::Numbers || numbers.size() != static_cast<size_t>(shape_.count))
        throw std::invalid_argument("parameter \"" + name_ + "\" of type " + type_ + " takes " +
                                    (shape_.kind == ValueKind::Numbers
                                         ? std::to_string(shape_.count) + " numbers"
                                         : std::string("no numbers")));
    return Value{std::move(numbers), {}};
}

Param::Value Param::checked(std::string text) const {
    if (shape_.kind != ValueKind::Text)
        throw std::invalid_argument("parameter \"" + name_ + "\" of type " + type_ + " takes no text");
    return Value{{}, std::move(text)};
}

// checked runs before locking, so a throw leaves value_ and valueSet_ as they were.
void Param::setNumbers(std::vector<double> values) {
    Value value = checked(std::move(values));
    std::lock_guard<std::mutex> lock(mutex_);
    value_ = std::move(value);
    valueSet_ = true;
}

void Param::setText(std::string text) {
    Value value = checked(std::move(text));
    std::lock_guard<std::mutex> lock(mutex_);
    value_ = std::move(value);
    valueSet_ = true;
}

// Exact match only, no interpolation. With keys at 1 and 3, time 2 returns the current value.
std::vector<double> Param::numbersAt(double time) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (shape_.kind != ValueKind::Numbers) return {};
    const Value* key = keyAt(time);
    return key ? key->numbers : currentNumbers();
}

std::string Param::textAt(double time) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (shape_.kind != ValueKind::Text) return {};
    if (const Value* key = keyAt(time)) return key->text;
    return valueSet_ ? value_.text : defaultText();
}

// A key already at `time` is replaced, which also invalidates any text pointer taken from it.
void Param::addKey(double time, Value value) {
    if (std::isnan(time))
        throw std::invalid_argument("parameter \"" + name_ + "\": a key at a NaN time");
    std::lock_guard<std::mutex> lock(mutex_);
    keys_[time] = std::move(value);
}

void Param::setNumbersAt(double time, std::vector<double> values) {
    addKey(time, checked(std::move(values)));
}

void Param::setTextAt(double time, std::string text) { addKey(time, checked(std::move(text))); }

std::vector<double> Param::keyTimes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<double> times;
    times.reserve(keys_.size());
    for (const auto& key : keys_) times.push_back(key.first);
    return times;
}

bool Param::deleteKey(double time) {
    std::lock_guard<std::mutex> lock(mutex_);
    // NaN is tested first because it would compare equivalent to any key under the map's ordering.
    return !std::isnan(time) && keys_.erase(time) != 0;
}

void Param::deleteAllKeys() {
    std::lock_guard<std::mutex> lock(mutex_);
    keys_.clear();
}

const char* Param::textPointer() {
    std::lock_guard<std::mutex> lock(mutex_);
    return shape_.kind == ValueKind::Text ? currentTextPointer() : nullptr;
}

// A key's text pointer points into the map node, valid until that key is replaced or deleted.
const char* Param::textPointerAt(double time) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (shape_.kind != ValueKind::Text) return nullptr;
    if (const Value* key = keyAt(time)) return key->text.c_str();
    return currentTextPointer();
}

}  // namespace testhost

/*
 * Keeps named, typed arrays of property values in a map, each entry holding one vector alternative
 * of Values, with the names' first-insertion order in order_ beside it. The templated calls answer
 * OfxStatus codes by the property suite's rules. The test accessors run the same calls and turn
 * any status other than OK into a PropertyError naming the operation and the property. Each set
 * adds its address to a process-wide registry when built and removes it when destroyed, which lets
 * fromHandle refuse handles to dead or foreign objects.
 */
#include "tools/testhost/PropertySet.h"

#include <utility>

#include "tools/testhost/Registry.h"
#include "tools/testhost/Status.h"

namespace testhost {
namespace {

HandleRegistry& liveSets() {
    // The registry is built on first use and never deleted, so a set destroyed late in static
    // destruction can still remove itself.
    static HandleRegistry* registry = new HandleRegistry;  // outlives static sets
    return *registry;
}

// For example fail(kOfxStatErrUnknown, "get", "size") throws the message: get "size":
// kOfxStatErrUnknown.
[[noreturn]] void fail(OfxStatus status, const std::string& what, const std::string& name) {
    throw PropertyError(what + " \"" + name + "\": " + statusName(status));
}

void check(OfxStatus status, const std::string& what, const std::string& name) {
    if (status != kOfxStatOK) fail(status, what, name);
}

}  // namespace

const char* typeName(PropType type) {
    switch (type) {
    case PropType::Pointer: return "pointer";
    case PropType::String: return "string";
    case PropType::Double: return "double";
    case PropType::Int: return "int";
    }
    // Reached only for a value outside the four enumerators, for example one cast from an
    // out-of-range integer.
    return "?";
}

PropertySet::PropertySet() { liveSets().add(this); }
PropertySet::~PropertySet() { liveSets().remove(this); }

PropertySet* PropertySet::fromHandle(OfxPropertySetHandle h) {
    // The registry is consulted before the cast, so a pointer that is not a live set's handle()
    // comes back null instead of being followed.
    return h && liveSets().contains(h) ? reinterpret_cast<PropertySet*>(h) : nullptr;
}

template <class T>
OfxStatus PropertySet::setAt(const char* name, int index, T value) {
    // Writes may overwrite an element or append exactly one past the end; gaps are refused. A
    // missing property is created only at index 0, with T's vector alternative, and its name joins
    // order_. With {1,2} stored, index 1 overwrites, index 2 appends and index 3 gives
    // kOfxStatErrBadIndex.
    if (index < 0) return kOfxStatErrBadIndex;
    auto it = props_.find(name);
    if (it == props_.end()) {
        if (index != 0) return kOfxStatErrBadIndex;
        it = props_.emplace(name, Values(std::in_place_type<std::vector<T>>)).first;
        order_.push_back(name);
    }
    auto* values = std::get_if<std::vector<T>>(&it->second);
    // An existing property of another type is left unchanged and the call answers
    // kOfxStatErrValue.
    if (!values) return kOfxStatErrValue;
    const size_t i = static_cast<size_t>(index);
    if (i < values->size())
        (*values)[i] = std::move(value);
    else if (i == values->size())
        values->push_back(std::move(value));
    else
        return kOfxStatErrBadIndex;
    return kOfxStatOK;
}

template <class T>
OfxStatus PropertySet::setAll(const char* name, std::vector<T> values) {
    // The whole vector is replaced, so the dimension becomes values.size(), which may be 0, and a
    // new property may start at any length.
    auto it = props_.find(name);
    if (it == props_.end()) {
        props_.emplace(name, Values(std::move(values)));
        order_.push_back(name);
        return kOfxStatOK;
    }
    auto* stored = std::get_if<std::vector<T>>(&it->second);
    if (!stored) return kOfxStatErrValue;
    *stored = std::move(values);
    return kOfxStatOK;
}

template <class T>
OfxStatus PropertySet::getAt(const char* name, int index, const T*& out) const {
    auto it = props_.find(name);
    // Checks run in this order: missing name, then wrong type, then index outside [0, size).
    if (it == props_.end()) return kOfxStatErrUnknown;
    auto* values = std::get_if<std::vector<T>>(&it->second);
    if (!values) return kOfxStatErrValue;
    if (index < 0 || static_cast<size_t>(index) >= values->size()) return kOfxStatErrBadIndex;
    out = &(*values)[static_cast<size_t>(index)];
    return kOfxStatOK;
}

template <class T>
OfxStatus PropertySet::getFirst(const char* name, int count, const T*& out) const {
    auto it = props_.find(name);
    if (it == props_.end()) return kOfxStatErrUnknown;
    auto* values = std::get_if<std::vector<T>>(&it->second);
    if (!values) return kOfxStatErrValue;
    // Any count from 0 up to the stored size is accepted; callers read only count elements from
    // out. With 3 stored, count 3 succeeds and count 4 gives kOfxStatErrBadIndex.
    if (count < 0 || static_cast<size_t>(count) > values->size()) return kOfxStatErrBadIndex;
    out = values->data();
    return kOfxStatOK;
}

OfxStatus PropertySet::reset(const char* name) {
    auto it = props_.find(name);
    if (it == props_.end()) return kOfxStatErrUnknown;
    // The property keeps its type and its place in order_, so has() stays true and its dimension
    // becomes 0.
    std::visit([](auto& values) { values.clear(); }, it->second);
    return kOfxStatOK;
}

OfxStatus PropertySet::getDimension(const char* name, int* count) const {
    auto it = props_.find(name);
    if (it == props_.end()) return kOfxStatErrUnknown;
    *count = static_cast<int>(std::visit([](const auto& values) { return values.size(); }, it->second));
    return kOfxStatOK;
}

// The templates are defined only in this file, so these explicit instantiations are what other
// files link against; a T outside these four would not link.
#define TESTHOST_PROPERTY_TYPE(T)                                                    \
    template OfxStatus PropertySet::setAt<T>(const char*, int, T);                  \
    template OfxStatus PropertySet::setAll<T>(const char*, std::vector<T>);         \
    template OfxStatus PropertySet::getAt<T>(const char*, int, const T*&) const;    \
    template OfxStatus PropertySet::getFirst<T>(const char*, int, const T*&) const;
using Pointer = void*;  // one token, so "const T*" means what it should
TESTHOST_PROPERTY_TYPE(Pointer)
TESTHOST_PROPERTY_TYPE(std::string)
TESTHOST_PROPERTY_TYPE(double)
TESTHOST_PROPERTY_TYPE(int)
#undef TESTHOST_PROPERTY_TYPE

template <class T>
std::vector<T> PropertySet::all(const std::string& name) const {
    // Throws for a missing name or another type, like one(), but returns a copy of the whole
    // vector, which may be empty.
    auto it = props_.find(name);
    if (it == props_.end()) fail(kOfxStatErrUnknown, "get", name);
    auto* values = std::get_if<std::vector<T>>(&it->second);
    if (!values) fail(kOfxStatErrValue, "get", name);
    return *values;
}

template <class T>
T PropertySet::one(const std::string& name, int index) const {
    const T* value = nullptr;
    // check throws on any status but OK, so value has been set before it is dereferenced.
    check(getAt<T>(name.c_str(), index, value), "get", name);
    return *value;
}

void PropertySet::setInt(const std::string& name, int value, int index) {
    // Follows setAt's append rule: with the default index 0 a missing property is created, but
    // setInt(name, v, 1) on a missing property throws.
    check(setAt<int>(name.c_str(), index, value), "set", name);
}
void PropertySet::setDouble(const std::string& name, double value, int index) {
    check(setAt<double>(name.c_str(), index, value), "set", name);
}
void PropertySet::setString(const std::string& name, const std::string& value, int index) {
    check(setAt<std::string>(name.c_str(), index, value), "set", name);
}
void PropertySet::setPointer(const std::string& name, void* value, int index) {
    check(setAt<void*>(name.c_str(), index, value), "set", name);
}
void PropertySet::setInts(const std::string& name, std::vector<int> values) {
    check(setAll(name.c_str(), std::move(values)), "set", name);
}
void PropertySet::setDoubles(const std::string& name, std::vector<double> values) {
    check(setAll(name.c_str(), std::move(values)), "set", name);
}
void PropertySet::setStrings(const std::string& name, std::vector<std::string> values) {
    check(setAll(name.c_str(), std::move(values)), "set", name);
}
void PropertySet::setPointers(const std::string& name, std::vector<void*> values) {
    check(setAll(name.c_str(), std::move(values)), "set", name);
}

int PropertySet::getInt(const std::string& name, int index) const { return one<int>(name, index); }
double PropertySet::getDouble(const std::string& name, int index) const {
    return one<double>(name, index);
}
std::string PropertySet::getString(const std::string& name, int index) const {
    return one<std::string>(name, index);
}
void* PropertySet::getPointer(const std::string& name, int index) const {
    return one<void*>(name, index);
}
std::vector<int> PropertySet::ints(const std::string& name) const { return all<int>(name); }
std::vector<double> PropertySet::doubles(const std::string& name) const { return all<double>(name); }
std::vector<std::string> PropertySet::strings(const std::string& name) const {
    return all<std::string>(name);
}
std::vector<void*> PropertySet::pointers(const std::string& name) const { return all<void*>(name); }

// Also true after reset() has emptied a property.
bool PropertySet::has(const std::string& name) const { return props_.count(name) != 0; }

int PropertySet::dimension(const std::string& name) const {
    int count = 0;
    check(getDimension(name.c_str(), &count), "dimension of", name);
    return count;
}

PropType PropertySet::type(const std::string& name) const {
    auto it = props_.find(name);
    if (it == props_.end()) fail(kOfxStatErrUnknown, "type of", name);
    // Relies on PropType's order matching Values' alternatives: a property holding
    // std::vector<double> has index() 2, which is PropType::Double.
    return static_cast<PropType>(it->second.index());
}

void PropertySet::erase(const std::string& name) {
    // An absent name does nothing. A name enters order_ only when its property is created, and
    // erase takes it out of both containers, so order_ holds it at most once and the loop can stop
    // at the first match.
    if (props_.erase(name) == 0) return;
    for (auto it = order_.begin(); it != order_.end(); ++it)
        if (*it == name) {
            order_.erase(it);
            break;
        }
}

}  // namespace testhost

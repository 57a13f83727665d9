// The property suite over PropertySet.
#include <string>
#include <vector>

#include "host/ofx/OfxSuites.h"
#include "tools/testhost/PropertySet.h"
#include "tools/testhost/Suites.h"

namespace testhost {
namespace {

// Gives the SetCall log the PropType of a storage type; the primary template supplies Pointer for
// void*.
template <class T> constexpr PropType kType = PropType::Pointer;
template <> constexpr PropType kType<std::string> = PropType::String;
template <> constexpr PropType kType<double> = PropType::Double;
template <> constexpr PropType kType<int> = PropType::Int;

// Strings travel as char*: into the host's storage on the way out.
template <class T> T handOut(const T& v) { return v; }
// The char* points into the string held in the set, so it stays valid only while that stored
// element is not changed or removed.
char* handOut(const std::string& v) { return const_cast<char*>(v.c_str()); }

// A null string has no value to store.
template <class In> bool isNull(const In&) { return false; }
// Only the const char* overload can report null, so a null void* passes through the template and
// is stored like any other pointer.
bool isNull(const char* v) { return !v; }

// Passes the gate and finds the set; false with *status when the call ends there.
bool enter(const char* function, OfxPropertySetHandle h, const char* name, PropertySet*& set,
           OfxStatus* status) {
    if (!h) misused(function);  // counted even when an injected failure answers the call
    if (intercepted(function, name, status)) return false;
    // A null or stale handle makes fromHandle return null, giving kOfxStatErrBadHandle. The handle
    // is checked before the name, so a call with both bad gets kOfxStatErrBadHandle.
    set = PropertySet::fromHandle(h);
    if (!set) {
        *status = kOfxStatErrBadHandle;
        return false;
    }
    if (!name) {
        *status = kOfxStatErrUnknown;
        return false;
    }
    return true;
}

template <class T, class In>
OfxStatus setOne(const char* function, OfxPropertySetHandle h, const char* name, int index, In value) {
    PropertySet* set = nullptr;
    OfxStatus status = kOfxStatOK;
    if (!enter(function, h, name, set, &status)) return status;
    // T(value) builds a std::string from the char*, or passes an int, double or pointer through. A
    // null string answers kOfxStatErrValue without touching the set.
    status = isNull(value) ? kOfxStatErrValue : set->setAt<T>(name, index, T(value));
    // Logged with its final status, failures included. Calls that enter() stopped are not logged.
    set->logSet({name, index, 1, kType<T>, status});
    return status;
}

template <class T, class In>
OfxStatus setMany(const char* function, OfxPropertySetHandle h, const char* name, int count,
                  const In* values) {
    PropertySet* set = nullptr;
    OfxStatus status = kOfxStatOK;
    if (!enter(function, h, name, set, &status)) return status;
    // The result is all or nothing: elements gather in stored first, so a null at any position
    // leaves the property unchanged. A count of 0 with null values is accepted and stores an empty
    // property.
    if (count < 0) {
        status = kOfxStatErrBadIndex;
    } else if (count > 0 && !values) {
        status = kOfxStatErrValue;
    } else {
        std::vector<T> stored;
        // The loop stops at the first null element.
        for (int i = 0; i < count && status == kOfxStatOK; ++i) {
            if (isNull(values[i])) status = kOfxStatErrValue;
            else stored.push_back(T(values[i]));
        }
        if (status == kOfxStatOK) status = set->setAll<T>(name, std::move(stored));
    }
    set->logSet({name, -1, count, kType<T>, status});
    return status;
}

template <class T, class Out>
OfxStatus getOne(const char* function, OfxPropertySetHandle h, const char* name, int index, Out* out) {
    PropertySet* set = nullptr;
    OfxStatus status = kOfxStatOK;
    if (!enter(function, h, name, set, &status)) return status;
    // out is checked only after enter(), so a bad handle takes precedence over a null out. Get
    // calls are never logged.
    if (!out) return kOfxStatErrValue;
    const T* value = nullptr;
    status = set->getAt<T>(name, index, value);
    // *out is written only on success; on any failure the caller's variable keeps its old value.
    if (status == kOfxStatOK) *out = handOut(*value);
    return status;
}

template <class T, class Out>
OfxStatus getMany(const char* function, OfxPropertySetHandle h, const char* name, int count, Out* out) {
    PropertySet* set = nullptr;
    OfxStatus status = kOfxStatOK;
    if (!enter(function, h, name, set, &status)) return status;
    // A null out is allowed when count is 0. A negative count reaches getFirst and gets
    // kOfxStatErrBadIndex. Asking for fewer than are stored is fine: with 4 stored, count 2 copies
    // the first two.
    if (count > 0 && !out) return kOfxStatErrValue;
    const T* values = nullptr;
    status = set->getFirst<T>(name, count, values);
    if (status == kOfxStatOK)
        for (int i = 0; i < count; ++i) out[i] = handOut(values[i]);
    return status;
}

OfxStatus propSetPointer(OfxPropertySetHandle h, const char* name, int index, void* value) {
    // Each wrapper passes its own name so that interception and misuse accounting can tell the
    // entry points apart.
    return setOne<void*>("propSetPointer", h, name, index, value);
}
OfxStatus propSetString(OfxPropertySetHandle h, const char* name, int index, const char* value) {
    return setOne<std::string>("propSetString", h, name, index, value);
}
OfxStatus propSetDouble(OfxPropertySetHandle h, const char* name, int index, double value) {
    return setOne<double>("propSetDouble", h, name, index, value);
}
OfxStatus propSetInt(OfxPropertySetHandle h, const char* name, int index, int value) {
    return setOne<int>("propSetInt", h, name, index, value);
}
OfxStatus propSetPointerN(OfxPropertySetHandle h, const char* name, int count, void* const* values) {
    return setMany<void*>("propSetPointerN", h, name, count, values);
}
OfxStatus propSetStringN(OfxPropertySetHandle h, const char* name, int count, const char* const* values) {
    return setMany<std::string>("propSetStringN", h, name, count, values);
}
OfxStatus propSetDoubleN(OfxPropertySetHandle h, const char* name, int count, const double* values) {
    return setMany<double>("propSetDoubleN", h, name, count, values);
}
OfxStatus propSetIntN(OfxPropertySetHandle h, const char* name, int count, const int* values) {
    return setMany<int>("propSetIntN", h, name, count, values);
}
OfxStatus propGetPointer(OfxPropertySetHandle h, const char* name, int index, void** value) {
    return getOne<void*>("propGetPointer", h, name, index, value);
}
OfxStatus propGetString(OfxPropertySetHandle h, const char* name, int index, char** value) {
    return getOne<std::string>("propGetString", h, name, index, value);
}
OfxStatus propGetDouble(OfxPropertySetHandle h, const char* name, int index, double* value) {
    return getOne<double>("propGetDouble", h, name, index, value);
}
OfxStatus propGetInt(OfxPropertySetHandle h, const char* name, int index, int* value) {
    return getOne<int>("propGetInt", h, name, index, value);
}
OfxStatus propGetPointerN(OfxPropertySetHandle h, const char* name, int count, void** values) {
    return getMany<void*>("propGetPointerN", h, name, count, values);
}
OfxStatus propGetStringN(OfxPropertySetHandle h, const char* name, int count, char** values) {
    return getMany<std::string>("propGetStringN", h, name, count, values);
}
OfxStatus propGetDoubleN(OfxPropertySetHandle h, const char* name, int count, double* values) {
    return getMany<double>("propGetDoubleN", h, name, count, values);
}
OfxStatus propGetIntN(OfxPropertySetHandle h, const char* name, int count, int* values) {
    return getMany<int>("propGetIntN", h, name, count, values);
}
OfxStatus propReset(OfxPropertySetHandle h, const char* name) {
    PropertySet* set = nullptr;
    OfxStatus status = kOfxStatOK;
    if (!enter("propReset", h, name, set, &status)) return status;
    // Reset and dimension calls go through the same gate as the others but are not added to the
    // set log.
    return set->reset(name);
}
OfxStatus propGetDimension(OfxPropertySetHandle h, const char* name, int* count) {
    PropertySet* set = nullptr;
    OfxStatus status = kOfxStatOK;
    if (!enter("propGetDimension", h, name, set, &status)) return status;
    // A null count pointer is reported only after the handle and name have passed.
    if (!count) return kOfxStatErrValue;
    return set->getDimension(name, count);
}

// Aggregate initialisation is positional, so each function fills the member at its position in
// OfxPropertySuiteV1; reordering this list would reassign them.
const OfxPropertySuiteV1 kSuite = {
    propSetPointer,  propSetString,  propSetDouble,  propSetInt,
    propSetPointerN, propSetStringN, propSetDoubleN, propSetIntN,
    propGetPointer,  propGetString,  propGetDouble,  propGetInt,
    propGetPointerN, propGetStringN, propGetDoubleN, propGetIntN,
    propReset,       propGetDimension};

}  // namespace

const void* propertySuiteV1() { return &kSuite; }

}  // namespace testhost

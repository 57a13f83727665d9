// The parameter suite over ParamSet and Param. Derivatives, integrals and
// copies between parameters are not served.
#include <climits>
#include <cmath>
#include <cstdarg>
#include <vector>

#include "host/ofx/OfxSuites.h"
#include "tools/testhost/ParamSet.h"
#include "tools/testhost/Suites.h"

namespace testhost {
namespace {

// Rounds and saturates: a stored number may come from a double default.
int toInt(double v) {
    // NaN maps to 0. Halves round away from zero (2.5 to 3, -2.5 to -3), and 3e9 saturates to
    // INT_MAX.
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(std::lround(v));
}

// A value-less type answers kOfxStatErrBadHandle: the handle names nothing
// with a value. Every out-pointer is read before any is written.
OfxStatus readValue(Param& param, const OfxTime* time, va_list args) {
    // For an RGB call paramGetValue(h, &r, &g, &b), three double* are read; an Integer2D reads two
    // int*. outs has room for four, the largest count (RGBA).
    const ValueShape& shape = param.shape();
    if (shape.kind == ValueKind::None) return kOfxStatErrBadHandle;
    if (shape.kind == ValueKind::Text) {
        char** out = va_arg(args, char**);
        if (!out) return kOfxStatErrValue;
        *out = const_cast<char*>(time ? param.textPointerAt(*time) : param.textPointer());
        return kOfxStatOK;
    }
    void* outs[4] = {};
    for (int i = 0; i < shape.count; ++i) {
        outs[i] = shape.integral ? static_cast<void*>(va_arg(args, int*))
                                 : static_cast<void*>(va_arg(args, double*));
        // Returns before any write, so a null third pointer leaves the first two targets
        // unchanged.
        if (!outs[i]) return kOfxStatErrValue;
    }
    std::vector<double> values = time ? param.numbersAt(*time) : param.numbers();
    // A Double2D whose default is {0.5} reads as 0.5 and 0.
    values.resize(static_cast<size_t>(shape.count), 0.0);  // a default may be shorter
    for (int i = 0; i < shape.count; ++i) {
        if (shape.integral)
            *static_cast<int*>(outs[i]) = toInt(values[static_cast<size_t>(i)]);
        else
            *static_cast<double*>(outs[i]) = values[static_cast<size_t>(i)];
    }
    return kOfxStatOK;
}

// Values are read in the type's order and count, so setNumbers' length check always passes here.
OfxStatus writeValue(Param& param, const OfxTime* time, va_list args) {
    const ValueShape& shape = param.shape();
    if (shape.kind == ValueKind::None) return kOfxStatErrBadHandle;
    // NaN is rejected here, before any argument is read, so Param's std::invalid_argument for a
    // NaN key time never reaches the plug-in.
    if (time && std::isnan(*time)) return kOfxStatErrValue;
    if (shape.kind == ValueKind::Text) {
        const char* text = va_arg(args, const char*);
        if (!text) return kOfxStatErrValue;
        if (time)
            param.setTextAt(*time, text);
        else
            param.setText(text);
        return kOfxStatOK;
    }
    std::vector<double> values;
    for (int i = 0; i < shape.count; ++i)
        values.push_back(shape.integral ? va_arg(args, int) : va_arg(args, double));
    if (time)
        param.setNumbersAt(*time, std::move(values));
    else
        param.setNumbers(std::move(values));
    return kOfxStatOK;
}

// A null `properties` is allowed and simply not written. An unknown type gives kOfxStatErrUnknown
// and a taken name gives kOfxStatErrExists, from tryDefine.
OfxStatus paramDefine(OfxParamSetHandle h, const char* type, const char* name,
                      OfxPropertySetHandle* properties) {
    OfxStatus status = kOfxStatOK;
    if (intercepted("paramDefine", nullptr, &status)) return status;
    ParamSet* set = ParamSet::fromHandle(h);
    if (!set) return kOfxStatErrBadHandle;
    if (!type || !name) return kOfxStatErrValue;
    Param* param = nullptr;
    status = set->tryDefine(type, name, param);
    if (status == kOfxStatOK && properties) *properties = param->properties().handle();
    return status;
}

// An unknown name gives kOfxStatErrUnknown and leaves `out` and `properties` unwritten.
OfxStatus paramGetHandle(OfxParamSetHandle h, const char* name, OfxParamHandle* out,
                         OfxPropertySetHandle* properties) {
    OfxStatus status = kOfxStatOK;
    if (intercepted("paramGetHandle", nullptr, &status)) return status;
    ParamSet* set = ParamSet::fromHandle(h);
    if (!set) return kOfxStatErrBadHandle;
    if (!name || !out) return kOfxStatErrValue;
    Param* param = set->param(name);
    if (!param) return kOfxStatErrUnknown;
    *out = param->handle();
    if (properties) *properties = param->properties().handle();
    return kOfxStatOK;
}

OfxStatus paramSetGetPropertySet(OfxParamSetHandle h, OfxPropertySetHandle* out) {
    OfxStatus status = kOfxStatOK;
    if (intercepted("paramSetGetPropertySet", nullptr, &status)) return status;
    ParamSet* set = ParamSet::fromHandle(h);
    if (!set) return kOfxStatErrBadHandle;
    if (!out) return kOfxStatErrValue;
    *out = set->properties().handle();
    return kOfxStatOK;
}

OfxStatus paramGetPropertySet(OfxParamHandle h, OfxPropertySetHandle* out) {
    OfxStatus status = kOfxStatOK;
    if (intercepted("paramGetPropertySet", nullptr, &status)) return status;
    Param* param = Param::fromHandle(h);
    if (!param) return kOfxStatErrBadHandle;
    if (!out) return kOfxStatErrValue;
    *out = param->properties().handle();
    return kOfxStatOK;
}

// The four value calls differ only in the time and the direction.
OfxStatus accessValue(const char* function, OfxParamHandle h, const OfxTime* time, va_list args,
                      OfxStatus (*access)(Param&, const OfxTime*, va_list)) {
    OfxStatus status = kOfxStatOK;
    if (intercepted(function, nullptr, &status)) return status;
    Param* param = Param::fromHandle(h);
    if (!param) return kOfxStatErrBadHandle;
    // `access` receives the va_list by value and consumes it once, in the same function whose
    // caller called va_start.
    return access(*param, time, args);
}

// va_start anchors on `h`, so the arguments after it are the out-pointers readValue reads.
OfxStatus paramGetValue(OfxParamHandle h, ...) {
    va_list args;
    va_start(args, h);
    const OfxStatus status = accessValue("paramGetValue", h, nullptr, args, readValue);
    va_end(args);
    return status;
}

// `time` is passed by address so the helpers can tell "no time" (null) from any time value, 0
// included.
OfxStatus paramGetValueAtTime(OfxParamHandle h, OfxTime time, ...) {
    va_list args;
    va_start(args, time);
    const OfxStatus status = accessValue("paramGetValueAtTime", h, &time, args, readValue);
    va_end(args);
    return status;
}

// The arguments after `h` are the new values themselves, read by writeValue.
OfxStatus paramSetValue(OfxParamHandle h, ...) {
    va_list args;
    va_start(args, h);
    const OfxStatus status = accessValue("paramSetValue", h, nullptr, args, writeValue);
    va_end(args);
    return status;
}

OfxStatus paramSetValueAtTime(OfxParamHandle h, OfxTime time, ...) {
    va_list args;
    va_start(args, time);
    const OfxStatus status = accessValue("paramSetValueAtTime", h, &time, args, writeValue);
    va_end(args);
    return status;
}

// Same fallback as the other suites: interception first, else kOfxStatErrUnsupported.
OfxStatus unsupported(const char* function) {
    OfxStatus status = kOfxStatOK;
    if (intercepted(function, nullptr, &status)) return status;
    return kOfxStatErrUnsupported;
}

OfxStatus paramGetDerivative(OfxParamHandle, OfxTime, ...) {
    return unsupported("paramGetDerivative");
}
OfxStatus paramGetIntegral(OfxParamHandle, OfxTime, OfxTime, ...) {
    return unsupported("paramGetIntegral");
}
OfxStatus paramCopy(OfxParamHandle, OfxParamHandle, OfxTime, const OfxRangeD*) {
    return unsupported("paramCopy");
}

// Counts by copying the sorted key times; any key added concurrently may or may not be counted.
OfxStatus paramGetNumKeys(OfxParamHandle h, unsigned int* count) {
    OfxStatus status = kOfxStatOK;
    if (intercepted("paramGetNumKeys", nullptr, &status)) return status;
    Param* param = Param::fromHandle(h);
    if (!param) return kOfxStatErrBadHandle;
    if (!count) return kOfxStatErrValue;
    *count = static_cast<unsigned int>(param->keyTimes().size());
    return kOfxStatOK;
}

// Times are sorted, so index 0 is the earliest key; an index at or past the count gives
// kOfxStatErrBadIndex.
OfxStatus paramGetKeyTime(OfxParamHandle h, unsigned int nth, OfxTime* time) {
    OfxStatus status = kOfxStatOK;
    if (intercepted("paramGetKeyTime", nullptr, &status)) return status;
    Param* param = Param::fromHandle(h);
    if (!param) return kOfxStatErrBadHandle;
    if (!time) return kOfxStatErrValue;
    const std::vector<double> times = param->keyTimes();
    if (nth >= times.size()) return kOfxStatErrBadIndex;
    *time = times[nth];
    return kOfxStatOK;
}

// Direction 0 wants a key at exactly `time`; negative the last key before it,
// positive the first key after it. kOfxStatFailed when there is none.
OfxStatus paramGetKeyIndex(OfxParamHandle h, OfxTime time, int direction, int* index) {
    OfxStatus status = kOfxStatOK;
    if (intercepted("paramGetKeyIndex", nullptr, &status)) return status;
    Param* param = Param::fromHandle(h);
    if (!param) return kOfxStatErrBadHandle;
    if (!index) return kOfxStatErrValue;
    // NaN compares false with every time, so the answer is kOfxStatFailed without a scan.
    if (std::isnan(time)) return kOfxStatFailed;
    const std::vector<double> times = param->keyTimes();
    int found = -1;
    // With keys {1, 3, 5} and time 4, direction -1 finds index 1, +1 finds index 2, and 0 fails.
    for (size_t i = 0; i < times.size(); ++i) {
        const bool match = direction == 0 ? times[i] == time
                         : direction < 0  ? times[i] < time
                                          : times[i] > time;
        if (!match) continue;
        found = static_cast<int>(i);
        if (direction >= 0) break;  // the first; before wants the last
    }
    if (found < 0) return kOfxStatFailed;
    *index = found;
    return kOfxStatOK;
}

// No key at `time`, a NaN time included, gives kOfxStatErrBadIndex.
OfxStatus paramDeleteKey(OfxParamHandle h, OfxTime time) {
    OfxStatus status = kOfxStatOK;
    if (intercepted("paramDeleteKey", nullptr, &status)) return status;
    Param* param = Param::fromHandle(h);
    if (!param) return kOfxStatErrBadHandle;
    return param->deleteKey(time) ? kOfxStatOK : kOfxStatErrBadIndex;
}

OfxStatus paramDeleteAllKeys(OfxParamHandle h) {
    OfxStatus status = kOfxStatOK;
    if (intercepted("paramDeleteAllKeys", nullptr, &status)) return status;
    Param* param = Param::fromHandle(h);
    if (!param) return kOfxStatErrBadHandle;
    param->deleteAllKeys();
    return kOfxStatOK;
}

// Edits are not grouped; begin and end only check that the set handle is live.
OfxStatus paramEditBegin(OfxParamSetHandle h, const char*) {
    OfxStatus status = kOfxStatOK;
    if (intercepted("paramEditBegin", nullptr, &status)) return status;
    return ParamSet::fromHandle(h) ? kOfxStatOK : kOfxStatErrBadHandle;
}

OfxStatus paramEditEnd(OfxParamSetHandle h) {
    OfxStatus status = kOfxStatOK;
    if (intercepted("paramEditEnd", nullptr, &status)) return status;
    return ParamSet::fromHandle(h) ? kOfxStatOK : kOfxStatErrBadHandle;
}

// Positional initialisers in OfxParameterSuiteV1's field order; swapping two would reroute the
// plug-in's calls.
const OfxParameterSuiteV1 kSuite = {
    paramDefine,        paramGetHandle,     paramSetGetPropertySet, paramGetPropertySet,
    paramGetValue,      paramGetValueAtTime, paramGetDerivative,    paramGetIntegral,
    paramSetValue,      paramSetValueAtTime, paramGetNumKeys,       paramGetKeyTime,
    paramGetKeyIndex,   paramDeleteKey,     paramDeleteAllKeys,     paramCopy,
    paramEditBegin,     paramEditEnd};

}  // namespace

// Returns a file-level constant, so every call yields the same table for the program's life.
const void* parameterSuiteV1() { return &kSuite; }

}  // namespace testhost

// The parameter suite: every slot is there, none works yet.
#include "host/ofx/OfxSuites.h"
#include "tools/testhost/Suites.h"

namespace testhost {
namespace {

OfxStatus unsupported(const char* function) {
    OfxStatus status = kOfxStatOK;
    if (intercepted(function, nullptr, &status)) return status;
    return kOfxStatErrUnsupported;
}

OfxStatus paramDefine(OfxParamSetHandle, const char*, const char*, OfxPropertySetHandle*) {
    return unsupported("paramDefine");
}
OfxStatus paramGetHandle(OfxParamSetHandle, const char*, OfxParamHandle*, OfxPropertySetHandle*) {
    return unsupported("paramGetHandle");
}
OfxStatus paramSetGetPropertySet(OfxParamSetHandle, OfxPropertySetHandle*) {
    return unsupported("paramSetGetPropertySet");
}
OfxStatus paramGetPropertySet(OfxParamHandle, OfxPropertySetHandle*) {
    return unsupported("paramGetPropertySet");
}
OfxStatus paramGetValue(OfxParamHandle, ...) { return unsupported("paramGetValue"); }
OfxStatus paramGetValueAtTime(OfxParamHandle, OfxTime, ...) {
    return unsupported("paramGetValueAtTime");
}
OfxStatus paramGetDerivative(OfxParamHandle, OfxTime, ...) {
    return unsupported("paramGetDerivative");
}
OfxStatus paramGetIntegral(OfxParamHandle, OfxTime, OfxTime, ...) {
    return unsupported("paramGetIntegral");
}
OfxStatus paramSetValue(OfxParamHandle, ...) { return unsupported("paramSetValue"); }
OfxStatus paramSetValueAtTime(OfxParamHandle, OfxTime, ...) {
    return unsupported("paramSetValueAtTime");
}
OfxStatus paramGetNumKeys(OfxParamHandle, unsigned int*) { return unsupported("paramGetNumKeys"); }
OfxStatus paramGetKeyTime(OfxParamHandle, unsigned int, OfxTime*) {
    return unsupported("paramGetKeyTime");
}
OfxStatus paramGetKeyIndex(OfxParamHandle, OfxTime, int, int*) {
    return unsupported("paramGetKeyIndex");
}
OfxStatus paramDeleteKey(OfxParamHandle, OfxTime) { return unsupported("paramDeleteKey"); }
OfxStatus paramDeleteAllKeys(OfxParamHandle) { return unsupported("paramDeleteAllKeys"); }
OfxStatus paramCopy(OfxParamHandle, OfxParamHandle, OfxTime, const OfxRangeD*) {
    return unsupported("paramCopy");
}
OfxStatus paramEditBegin(OfxParamSetHandle, const char*) { return unsupported("paramEditBegin"); }
OfxStatus paramEditEnd(OfxParamSetHandle) { return unsupported("paramEditEnd"); }

const OfxParameterSuiteV1 kSuite = {
    paramDefine,        paramGetHandle,     paramSetGetPropertySet, paramGetPropertySet,
    paramGetValue,      paramGetValueAtTime, paramGetDerivative,    paramGetIntegral,
    paramSetValue,      paramSetValueAtTime, paramGetNumKeys,       paramGetKeyTime,
    paramGetKeyIndex,   paramDeleteKey,     paramDeleteAllKeys,     paramCopy,
    paramEditBegin,     paramEditEnd};

}  // namespace

const void* parameterSuiteV1() { return &kSuite; }

}  // namespace testhost

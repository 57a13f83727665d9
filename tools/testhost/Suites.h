// The suite tables, and the gate every suite function passes first.
#pragma once

#include "host/ofx/OfxCore.h"
#include "tools/testhost/TestHost.h"

namespace testhost {

const void* propertySuiteV1();
const void* imageEffectSuiteV1();
const void* parameterSuiteV1();
const void* memorySuiteV1();
const void* multiThreadSuiteV1();
const void* messageSuiteV1();
const void* messageSuiteV2();
const void* progressSuiteV1();
const void* interactSuiteV1();
const void* openGLRenderSuiteV1();

// Counts the call on the current host; true when an injected failure answers
// it with *status. `property` is the name a property-suite call is about.
inline bool intercepted(const char* function, const char* property, OfxStatus* status) {
    TestHost* host = TestHost::current();
    return host && host->failures().intercept(function, property, status);
}

// Counts a call through a null handle on the current host.
inline void misused(const char* function) {
    if (TestHost* host = TestHost::current()) host->failures().misused(function);
}

}  // namespace testhost

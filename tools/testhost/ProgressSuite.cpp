// The progress suite, recording into the host's ProgressLog.
#include "host/ofx/OfxSuites.h"
#include "tools/testhost/Suites.h"

namespace testhost {
namespace {

// Each entry point first lets intercepted() answer in place of the call, with status preset to OK.
// Otherwise it forwards the effect pointer as the log's handle to the current TestHost's
// ProgressLog. With no current host it returns kOfxStatErrFatal.
OfxStatus progressStart(void* effect, const char* label) {
    OfxStatus status = kOfxStatOK;
    if (intercepted("progressStart", nullptr, &status)) return status;
    TestHost* host = TestHost::current();
    return host ? host->progress().start(effect, label) : kOfxStatErrFatal;
}

OfxStatus progressUpdate(void* effect, double fraction) {
    OfxStatus status = kOfxStatOK;
    if (intercepted("progressUpdate", nullptr, &status)) return status;
    TestHost* host = TestHost::current();
    return host ? host->progress().update(effect, fraction) : kOfxStatErrFatal;
}

OfxStatus progressEnd(void* effect) {
    OfxStatus status = kOfxStatOK;
    if (intercepted("progressEnd", nullptr, &status)) return status;
    TestHost* host = TestHost::current();
    return host ? host->progress().end(effect) : kOfxStatErrFatal;
}

const OfxProgressSuiteV1 kSuite = {progressStart, progressUpdate, progressEnd};

}  // namespace

// Returns the address of a namespace-scope constant, so every call yields the same pointer, valid
// for the whole run.
const void* progressSuiteV1() { return &kSuite; }

}  // namespace testhost

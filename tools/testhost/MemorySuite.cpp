// The memory suite over the host's BlockCache.
#include "host/ofx/OfxSuites.h"
#include "tools/testhost/Suites.h"

namespace testhost {
namespace {

// Checks run in a fixed order: interception, then a missing host (kOfxStatErrFatal), then a null
// out-pointer (kOfxStatErrValue). `out` is written only when the BlockCache returns a block, so a
// failed allocation leaves the caller's pointer as it was.
OfxStatus memoryAlloc(void*, size_t bytes, void** out) {
    OfxStatus status = kOfxStatOK;
    if (intercepted("memoryAlloc", nullptr, &status)) return status;
    TestHost* host = TestHost::current();
    if (!host) return kOfxStatErrFatal;
    if (!out) return kOfxStatErrValue;
    void* block = host->memory().allocate(bytes);
    if (!block) return kOfxStatErrMemory;
    *out = block;
    return kOfxStatOK;
}

OfxStatus memoryFree(void* block) {
    OfxStatus status = kOfxStatOK;
    if (intercepted("memoryFree", nullptr, &status)) return status;
    TestHost* host = TestHost::current();
    if (!host) return kOfxStatErrFatal;
    // When release reports false, the call answers kOfxStatErrBadHandle rather than a fatal error.
    return host->memory().release(block) ? kOfxStatOK : kOfxStatErrBadHandle;
}

const OfxMemorySuiteV1 kSuite = {memoryAlloc, memoryFree};

}  // namespace

const void* memorySuiteV1() { return &kSuite; }

}  // namespace testhost

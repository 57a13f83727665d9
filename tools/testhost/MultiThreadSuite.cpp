// The multithread suite over the host's Threading and Mutexes.
#include "host/ofx/OfxSuites.h"
#include "tools/testhost/Suites.h"

namespace testhost {
namespace {

// count, func and arg reach Threading::run unchecked; any validation of them is that method's.
OfxStatus multiThread(OfxThreadFunctionV1* func, unsigned int count, void* arg) {
    OfxStatus status = kOfxStatOK;
    if (intercepted("multiThread", nullptr, &status)) return status;
    TestHost* host = TestHost::current();
    return host ? host->threading().run(func, count, arg) : kOfxStatErrFatal;
}

// Host is checked before the pointer, so a null `count` with no host gives kOfxStatErrFatal, not
// kOfxStatErrValue.
OfxStatus multiThreadNumCPUs(unsigned int* count) {
    OfxStatus status = kOfxStatOK;
    if (intercepted("multiThreadNumCPUs", nullptr, &status)) return status;
    TestHost* host = TestHost::current();
    if (!host) return kOfxStatErrFatal;
    if (!count) return kOfxStatErrValue;
    *count = host->threading().numCPUs();
    return kOfxStatOK;
}

// Needs no host: Threading::currentIndex is static, so this answers even when no TestHost is
// current.
OfxStatus multiThreadIndex(unsigned int* index) {
    OfxStatus status = kOfxStatOK;
    if (intercepted("multiThreadIndex", nullptr, &status)) return status;
    if (!index) return kOfxStatErrValue;
    *index = Threading::currentIndex();
    return kOfxStatOK;
}

// Returns int, not OfxStatus. An intercepted status is returned as that int, so a test's
// interception decides the answer directly.
int multiThreadIsSpawnedThread() {
    OfxStatus status = kOfxStatOK;
    if (intercepted("multiThreadIsSpawnedThread", nullptr, &status)) return status;
    return Threading::onSpawnedThread() ? 1 : 0;
}

// Null when no host is current; each mutex entry then answers kOfxStatErrFatal.
Mutexes* mutexes() {
    TestHost* host = TestHost::current();
    return host ? &host->mutexes() : nullptr;
}

// Interception comes before the host lookup, so a test can script mutex results even with no host.
OfxStatus mutexCreate(OfxMutexHandle* out, int lockCount) {
    OfxStatus status = kOfxStatOK;
    if (intercepted("mutexCreate", nullptr, &status)) return status;
    Mutexes* m = mutexes();
    return m ? m->create(out, lockCount) : kOfxStatErrFatal;
}

OfxStatus mutexDestroy(OfxMutexHandle h) {
    OfxStatus status = kOfxStatOK;
    if (intercepted("mutexDestroy", nullptr, &status)) return status;
    Mutexes* m = mutexes();
    return m ? m->destroy(h) : kOfxStatErrFatal;
}

OfxStatus mutexLock(OfxMutexHandle h) {
    OfxStatus status = kOfxStatOK;
    if (intercepted("mutexLock", nullptr, &status)) return status;
    Mutexes* m = mutexes();
    return m ? m->lock(h) : kOfxStatErrFatal;
}

OfxStatus mutexUnLock(OfxMutexHandle h) {
    OfxStatus status = kOfxStatOK;
    if (intercepted("mutexUnLock", nullptr, &status)) return status;
    Mutexes* m = mutexes();
    return m ? m->unlock(h) : kOfxStatErrFatal;
}

OfxStatus mutexTryLock(OfxMutexHandle h) {
    OfxStatus status = kOfxStatOK;
    if (intercepted("mutexTryLock", nullptr, &status)) return status;
    Mutexes* m = mutexes();
    return m ? m->tryLock(h) : kOfxStatErrFatal;
}

// Positional: the order must follow OfxMultiThreadSuiteV1's fields.
const OfxMultiThreadSuiteV1 kSuite = {
    multiThread, multiThreadNumCPUs, multiThreadIndex, multiThreadIsSpawnedThread,
    mutexCreate, mutexDestroy,       mutexLock,        mutexUnLock,
    mutexTryLock};

}  // namespace

// Returns the address of a file-level constant, valid for the whole program.
const void* multiThreadSuiteV1() { return &kSuite; }

}  // namespace testhost

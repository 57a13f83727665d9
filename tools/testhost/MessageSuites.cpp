// Message suites v1 and v2, recording into the host's MessageLog.
#include <cstdarg>

#include "host/ofx/OfxSuites.h"
#include "tools/testhost/Suites.h"

namespace testhost {
namespace {

// Shared path for all four entries: interception first, then the host's MessageLog records the
// call, and the log's reply is what the plug-in receives. With no current host the answer is
// kOfxStatErrFatal and nothing is recorded.
OfxStatus post(int version, MessageCall call, const char* function, void* handle, const char* type,
               const char* id, const char* format, va_list* args) {
    OfxStatus status = kOfxStatOK;
    if (intercepted(function, nullptr, &status)) return status;
    TestHost* host = TestHost::current();
    return host ? host->messages().record(version, call, handle, type, id, format, args)
                : kOfxStatErrFatal;
}

// Only the variadic function itself can start and end its va_list. post and the log take it by
// pointer, so format can va_copy it for measuring and still use the original once.
OfxStatus messageV1(void* handle, const char* type, const char* id, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const OfxStatus status = post(1, MessageCall::Message, "message", handle, type, id, format, &args);
    va_end(args);
    return status;
}

// Identical to messageV1 except for the recorded suite version 2, which lets a test tell which
// table the plug-in called through.
OfxStatus messageV2(void* handle, const char* type, const char* id, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const OfxStatus status = post(2, MessageCall::Message, "message", handle, type, id, format, &args);
    va_end(args);
    return status;
}

// Recorded as version 2 with SetPersistent, so tests can tell it apart from an ordinary message
// with the same text.
OfxStatus setPersistentMessage(void* handle, const char* type, const char* id, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const OfxStatus status = post(2, MessageCall::SetPersistent, "setPersistentMessage", handle,
                                  type, id, format, &args);
    va_end(args);
    return status;
}

// A clear carries no type, id or format. Passing nulls makes the log store empty strings and an
// empty text.
OfxStatus clearPersistentMessage(void* handle) {
    return post(2, MessageCall::ClearPersistent, "clearPersistentMessage", handle, nullptr,
                nullptr, nullptr, nullptr);
}

// Positional initialisers that must match the suite structs' field order.
const OfxMessageSuiteV1 kSuiteV1 = {messageV1};
const OfxMessageSuiteV2 kSuiteV2 = {messageV2, setPersistentMessage, clearPersistentMessage};

}  // namespace

const void* messageSuiteV1() { return &kSuiteV1; }
const void* messageSuiteV2() { return &kSuiteV2; }

}  // namespace testhost

/*
 * Turns an OfxStatus into the name of its constant for error messages, falling back to "status N"
 * for values it does not recognise.
 */
#include "tools/testhost/Status.h"

namespace testhost {

std::string statusName(OfxStatus status) {
    static const char* const kNames[] = {
        "kOfxStatOK",           "kOfxStatFailed",        "kOfxStatErrFatal",
        "kOfxStatErrUnknown",   "kOfxStatErrMissingHostFeature",
        "kOfxStatErrUnsupported", "kOfxStatErrExists",   "kOfxStatErrFormat",
        "kOfxStatErrMemory",    "kOfxStatErrBadHandle",  "kOfxStatErrBadIndex",
        "kOfxStatErrValue",     "kOfxStatReplyYes",      "kOfxStatReplyNo",
        "kOfxStatReplyDefault"};
    // The table is indexed by the status value itself, so its order must follow the numbering from
    // 0 upward. Negative or larger values skip it; for example -1 gives "status -1" unless it
    // equals kOfxStatErrImageFormat.
    if (status >= 0 && status < static_cast<int>(sizeof kNames / sizeof kNames[0])) return kNames[status];
    if (status == kOfxStatErrImageFormat) return "kOfxStatErrImageFormat";
    return "status " + std::to_string(status);
}

}  // namespace testhost

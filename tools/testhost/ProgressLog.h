// What the progress suite received, and its scripted replies.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "host/ofx/OfxCore.h"

namespace testhost {

struct ProgressEvent {
    enum Kind { Start, Update, End } kind;
    void* handle;
    std::string label;  // Start only
    double fraction;    // Update only
};

class ProgressLog {
public:
    // Update number n (from 1) and every later one answer kOfxStatReplyNo;
    // 0, the default, never.
    void setReplyNoFrom(unsigned n);

    std::vector<ProgressEvent> events() const;
    std::vector<double> fractions() const;
    unsigned updates() const;
    void clear();  // events and the update count; the script stays

    // Suite side.
    OfxStatus start(void* handle, const char* label);
    OfxStatus update(void* handle, double fraction);
    OfxStatus end(void* handle);

private:
    mutable std::mutex mutex_;
    std::vector<ProgressEvent> events_;
    unsigned updates_ = 0;
    unsigned replyNoFrom_ = 0;
};

}  // namespace testhost

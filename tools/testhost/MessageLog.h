// What the message suites received, in order, and the reply they give.
#pragma once

#include <cstdarg>
#include <mutex>
#include <string>
#include <vector>

#include "host/ofx/OfxCore.h"

namespace testhost {

enum class MessageCall { Message, SetPersistent, ClearPersistent };

struct Message {
    int suiteVersion;  // 1 or 2
    MessageCall call;
    void* handle;
    std::string type;    // empty for ClearPersistent, as for a null pointer
    std::string id;
    std::string format;
    std::string text;    // the format applied to the arguments
};

class MessageLog {
public:
    void setReply(OfxStatus status);  // default kOfxStatOK
    OfxStatus reply() const;

    std::vector<Message> all() const;
    size_t size() const;
    void clear();

    // Suite side: records the call, formatting `args` (null: none) by `format`.
    OfxStatus record(int suiteVersion, MessageCall call, void* handle, const char* type,
                     const char* id, const char* format, va_list* args);

private:
    mutable std::mutex mutex_;
    std::vector<Message> messages_;
    OfxStatus reply_ = kOfxStatOK;
};

}  // namespace testhost

/*
 * Keeps every message-suite call in arrival order, together with the status those calls reply
 * with, all under one mutex. record formats the variadic arguments outside the lock, then appends
 * the entry and returns the current reply, so a reply set by setReply applies to every later call.
 * all returns a copy, so a reader's vector never changes under it.
 */
#include "tools/testhost/MessageLog.h"

#include <cstdio>

namespace testhost {
namespace {

// Formats in two passes. A measuring vsnprintf runs on a copy, because vsnprintf consumes the list
// it is given; the real write then goes into a buffer one byte longer for the terminator. For
// example "%d px" with 12 measures 5, allocates 6, then resizes back to 5.
std::string format(const char* fmt, va_list* args) {
    if (!fmt || !args) return {};
    va_list measure;
    va_copy(measure, *args);
    const int n = std::vsnprintf(nullptr, 0, fmt, measure);
    va_end(measure);
    // An encoding error (negative) and empty output both give an empty text.
    if (n <= 0) return {};
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), fmt, *args);
    text.resize(static_cast<size_t>(n));
    return text;
}

}  // namespace

void MessageLog::setReply(OfxStatus status) {
    std::lock_guard<std::mutex> lock(mutex_);
    reply_ = status;
}

OfxStatus MessageLog::reply() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return reply_;
}

std::vector<Message> MessageLog::all() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
}

size_t MessageLog::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_.size();
}

void MessageLog::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.clear();
}

OfxStatus MessageLog::record(int suiteVersion, MessageCall call, void* handle, const char* type,
                             const char* id, const char* fmt, va_list* args) {
    // The entry is built before locking, so formatting never holds the mutex; null strings are
    // stored as empty.
    Message m{suiteVersion, call, handle, type ? type : "", id ? id : "", fmt ? fmt : "",
              format(fmt, args)};
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.push_back(std::move(m));
    return reply_;
}

}  // namespace testhost

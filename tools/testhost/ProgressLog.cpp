/*
 * Records each start, update and end call from the progress suite as ProgressEvent entries under
 * one mutex, so suite calls and test-side reads can come from different threads. update also
 * counts its calls and answers kOfxStatReplyNo once that count reaches the scripted threshold. The
 * readers hand back copies taken under the lock.
 */
#include "tools/testhost/ProgressLog.h"

namespace testhost {

void ProgressLog::setReplyNoFrom(unsigned n) {
    std::lock_guard<std::mutex> lock(mutex_);
    replyNoFrom_ = n;
}

std::vector<ProgressEvent> ProgressLog::events() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
}

std::vector<double> ProgressLog::fractions() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<double> out;
    for (auto& e : events_)
        if (e.kind == ProgressEvent::Update) out.push_back(e.fraction);
    return out;
}

unsigned ProgressLog::updates() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return updates_;
}

void ProgressLog::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.clear();
    updates_ = 0;
}

OfxStatus ProgressLog::start(void* handle, const char* label) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A null label is stored as an empty string, because building a std::string from a null
    // pointer is undefined.
    events_.push_back({ProgressEvent::Start, handle, label ? label : "", 0.0});
    return kOfxStatOK;
}

OfxStatus ProgressLog::update(void* handle, double fraction) {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back({ProgressEvent::Update, handle, {}, fraction});
    // The count goes up before the comparison, so call number n is compared as n; after clear()
    // numbering restarts at 1 and the threshold fires again.
    ++updates_;
    return replyNoFrom_ != 0 && updates_ >= replyNoFrom_ ? kOfxStatReplyNo : kOfxStatOK;
}

OfxStatus ProgressLog::end(void* handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back({ProgressEvent::End, handle, {}, 0.0});
    return kOfxStatOK;
}

}  // namespace testhost

/*
 * Records what the suites hand out and take back, under one mutex. handOut takes a serial under
 * the lock, fills the new property set outside it, then files the entry and the fetch. release
 * looks the handle up and, on success, drops the properties and the frame but keeps the entry, so
 * a later release of the same handle finds no properties and is refused.
 */
#include "tools/testhost/ImageLog.h"

namespace testhost {

std::vector<ImageFetch> ImageLog::fetches() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return fetches_;
}

std::vector<std::string> ImageLog::releases() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return releases_;
}

size_t ImageLog::liveImages() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return live_;
}

size_t ImageLog::misuses() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return misuses_;
}

void ImageLog::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    fetches_.clear();
    releases_.clear();
    misuses_ = 0;
}

OfxPropertySetHandle ImageLog::handOut(const ImageFetch& fetch, std::shared_ptr<Frame> frame,
                                       const std::function<void(PropertySet&, int)>& describe) {
    auto entry = std::make_unique<Entry>();
    entry->frame = std::move(frame);
    entry->clip = fetch.clip;
    entry->texture = fetch.texture;
    int serial = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Pre-increment, so serials start at 1.
        serial = ++serial_;
    }
    describe(entry->properties.emplace(), serial);  // before anyone can see the handle
    const OfxPropertySetHandle handle = entry->properties->handle();
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.emplace(handle, std::move(entry));
    fetches_.push_back(fetch);
    ++live_;
    return handle;
}

OfxStatus ImageLog::release(OfxPropertySetHandle handle, bool texture) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = entries_.find(handle);
    // An unknown handle, an already released one, or the wrong kind (texture versus image) is each
    // counted as a misuse.
    if (it == entries_.end() || !it->second->properties || it->second->texture != texture) {
        ++misuses_;
        return kOfxStatErrBadHandle;
    }
    Entry& entry = *it->second;
    entry.properties.reset();
    entry.frame.reset();
    releases_.push_back(entry.clip);
    --live_;
    return kOfxStatOK;
}

}  // namespace testhost

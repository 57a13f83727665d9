/*
 * Clip and Effect register themselves in process-wide handle registries while alive, so fromHandle
 * turns a handle from the plug-in back into an object only when it names a live one. A clip holds
 * one frame for all times plus frames at exact times, all under framesMutex_. An effect owns its
 * clips, kept in definition order.
 */
#include "tools/testhost/Effect.h"

#include <cmath>
#include <stdexcept>

#include "host/ofx/OfxNames.h"
#include "tools/testhost/Registry.h"

namespace testhost {
namespace {

HandleRegistry& liveClips() {
    // Never deleted, so it stays usable by Clip destructors that run during static destruction.
    static HandleRegistry* registry = new HandleRegistry;
    return *registry;
}

HandleRegistry& liveEffects() {
    static HandleRegistry* registry = new HandleRegistry;
    return *registry;
}

}  // namespace

Clip::Clip(std::string name) : name_(std::move(name)) {
    properties_.setString(kOfxPropName, name_);
    properties_.setString(kOfxPropType, kOfxTypeClip);
    liveClips().add(this);
}

Clip::~Clip() { liveClips().remove(this); }

Clip* Clip::fromHandle(OfxImageClipHandle h) {
    // The handle is cast only after the registry confirms it, so a stale or foreign pointer yields
    // null.
    return h && liveClips().contains(h) ? reinterpret_cast<Clip*>(h) : nullptr;
}

Frame& Clip::setFrame(OfxRectI bounds, ImageFormat format, FrameLayout layout) {
    auto frame = std::make_shared<Frame>(bounds, std::move(format), layout);
    std::lock_guard<std::mutex> lock(framesMutex_);
    // Replacing the shared_ptr leaves earlier holders with the old frame.
    allTimes_ = frame;
    return *frame;
}

Frame& Clip::setFrameAt(double time, OfxRectI bounds, ImageFormat format, FrameLayout layout) {
    // A NaN key would break the map's ordering, so it is rejected.
    if (std::isnan(time)) throw std::invalid_argument("a frame's time must be a number");
    auto frame = std::make_shared<Frame>(bounds, std::move(format), layout);
    std::lock_guard<std::mutex> lock(framesMutex_);
    frames_[time] = frame;
    return *frame;
}

Frame* Clip::frame(double time) { return sharedFrame(time).get(); }

std::shared_ptr<Frame> Clip::sharedFrame(double time) {
    std::lock_guard<std::mutex> lock(framesMutex_);
    if (std::isnan(time)) return allTimes_;  // NaN would match any key of the map
    auto it = frames_.find(time);
    // Only exact matches count: with frames at 1 and 2, time 1.5 gets the all-times frame, or null
    // if none was set.
    return it != frames_.end() ? it->second : allTimes_;
}

void Clip::setCropToRegion(bool on) {
    std::lock_guard<std::mutex> lock(framesMutex_);
    crop_ = on;
}

bool Clip::cropsToRegion() const {
    std::lock_guard<std::mutex> lock(framesMutex_);
    return crop_;
}

Effect::Effect(const std::string& context) {
    if (!context.empty()) properties_.setString(kOfxImageEffectPropContext, context);
    liveEffects().add(this);
}

Effect::~Effect() { liveEffects().remove(this); }

Effect* Effect::fromHandle(OfxImageEffectHandle h) {
    return h && liveEffects().contains(h) ? reinterpret_cast<Effect*>(h) : nullptr;
}

Clip& Effect::defineClip(const std::string& name) {
    // Defining a name twice returns the first clip, keeping its frames and properties.
    if (Clip* existing = clip(name)) return *existing;
    clips_.push_back(std::make_unique<Clip>(name));
    return *clips_.back();
}

Clip* Effect::clip(const std::string& name) {
    for (auto& c : clips_)
        if (c->name() == name) return c.get();
    return nullptr;
}

std::vector<std::string> Effect::clipNames() const {
    std::vector<std::string> names;
    // Names come out in definition order, because clips_ only grows at the back.
    for (auto& c : clips_) names.push_back(c->name());
    return names;
}

}  // namespace testhost

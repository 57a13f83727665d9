// An effect descriptor or instance with its clips, as the image-effect suite sees it.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/ofx/OfxCore.h"
#include "tools/testhost/Frame.h"
#include "tools/testhost/ParamSet.h"
#include "tools/testhost/PropertySet.h"

namespace testhost {

class Clip {
public:
    explicit Clip(std::string name);  // sets "OfxPropName" and "OfxPropType"
    ~Clip();
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;

    OfxImageClipHandle handle() { return reinterpret_cast<OfxImageClipHandle>(this); }
    static Clip* fromHandle(OfxImageClipHandle h);  // null unless live

    const std::string& name() const { return name_; }
    PropertySet& properties() { return properties_; }

    // The images the clip serves. A frame set again replaces the old one;
    // images already handed out keep the old pixels alive.
    Frame& setFrame(OfxRectI bounds, ImageFormat format = {}, FrameLayout layout = {});  // every time
    Frame& setFrameAt(double time, OfxRectI bounds, ImageFormat format = {}, FrameLayout layout = {});
    Frame* frame(double time);  // the frame at that time, else the all-times one, else null
    std::shared_ptr<Frame> sharedFrame(double time);  // the same, for images that outlive it
    // On: an image's bounds are the frame's bounds within the asked region
    // (rounded outward). Off, the default: always the whole frame.
    void setCropToRegion(bool on);
    bool cropsToRegion() const;

private:
    std::string name_;
    PropertySet properties_;
    mutable std::mutex framesMutex_;
    std::map<double, std::shared_ptr<Frame>> frames_;
    std::shared_ptr<Frame> allTimes_;
    bool crop_ = false;
};

class Effect {
public:
    // An empty context makes a descriptor: no "OfxImageEffectPropContext".
    explicit Effect(const std::string& context = {});
    ~Effect();
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    OfxImageEffectHandle handle() { return reinterpret_cast<OfxImageEffectHandle>(this); }
    static Effect* fromHandle(OfxImageEffectHandle h);  // null unless live

    PropertySet& properties() { return properties_; }
    ParamSet& params() { return params_; }

    Clip& defineClip(const std::string& name);  // the existing clip if defined already
    Clip* clip(const std::string& name);        // null if none
    std::vector<std::string> clipNames() const; // definition order

private:
    PropertySet properties_;
    ParamSet params_;
    std::vector<std::unique_ptr<Clip>> clips_;
};

}  // namespace testhost

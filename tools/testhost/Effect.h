// An effect descriptor or instance with its clips, as the image-effect suite sees it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/ofx/OfxCore.h"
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

private:
    std::string name_;
    PropertySet properties_;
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

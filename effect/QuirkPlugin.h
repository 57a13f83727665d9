// The flash effect: four parameters, and for every frame a filter graph that
// masks the source with a blurred matte of its own bright parts on flash
// frames and makes every other frame transparent.
#pragma once

#include <string>
#include <vector>

#include "effect/QuirkParams.h"
#include "host/ofx/Host.h"
#include "host/ofx/Messages.h"

template <class HostAdaptor>
class QuirkPlugin : public HostAdaptor {};

class QuirkPluginOFX : public QuirkPlugin<ZQ::Host::OFX::Host> {
public:
    // What the entry point hands every action's object.
    static constexpr const ZQ::Host::OFX::ParamDescriptor* paramDescriptorTable = kQuirkParamDescriptors;

    void showAbout() override;
    void describeParameters(Params& params) override;
    void beforeRender(Params* params, const Rect& outputBounds) override;
    void prepareRender(Params* params, const Rect& outputBounds) override;
    void render(Params* params, ZQ::Host::OFX::ImageLayer* source, ZQ::Host::OFX::ImageLayer* output,
                ZQ::Host::OFX::ImageLayer* scratch, ZQ::Host::OFX::ImageLayer** inputs,
                ZQ::Host::OFX::LayerSet* layers) override;
    // 0, an identity on the Source, or -1.
    int isIdentity(Params* params, const Rect& renderWindow, const Rect& sourceRod) override;
    // The Source the output needs; empty when it needs none. Asks for no other input.
    Rect inputRegionOfInterest(Params* params, const Rect* outputRect, const Rect* sourceRod,
                               std::vector<ZQ::Host::OFX::RegionRequest>* requests) override;
    const char* pluginLabel() override;
    const char* pluginDescription() override;
    const char* pluginVersionLabel() override;
    void pluginVersion(int32_t version[4]) override;
    void sizeHint(void* unused, int* width, int* height) override;

    // Appended after the host adaptor's operations, in this order.
    virtual void reservedPluginHook();
    virtual void appendAboutExtras(std::string& text);
    // The host's message where it can show one, else a panel of our own.
    virtual ZQ::Host::OFX::MessageReply showMessage(const char* text, const char* title);
    virtual bool reservedPluginCapability();
};

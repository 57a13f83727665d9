// The flash effect. Its parameters, timing and filter graph arrive with the
// effect itself; for now it names itself and refuses to render.
#pragma once

#include <string>

#include "host/ofx/Host.h"
#include "host/ofx/Messages.h"

template <class HostAdaptor>
class QuirkPlugin : public HostAdaptor {};

class QuirkPluginOFX : public QuirkPlugin<ZQ::Host::OFX::Host> {
public:
    void showAbout() override;
    void describeParameters(Params& params) override;
    void render(Params* params, ZQ::Host::OFX::ImageLayer* source, ZQ::Host::OFX::ImageLayer* output,
                ZQ::Host::OFX::ImageLayer* scratch, ZQ::Host::OFX::ImageLayer** inputs,
                ZQ::Host::OFX::LayerSet* layers) override;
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

// The flash effect. Its parameters, timing and filter graph arrive with the
// effect itself; for now it names itself and renders nothing.
#pragma once

#include "host/ofx/Host.h"

template <class HostAdaptor>
class QuirkPlugin : public HostAdaptor {};

class QuirkPluginOFX : public QuirkPlugin<ZQ::Host::OFX::Host> {
public:
    void describeParameters(Params& params) override;
    void render(Params* params, ZQ::Host::OFX::ImageLayer* source, ZQ::Host::OFX::ImageLayer* output,
                ZQ::Host::OFX::ImageLayer* scratch, ZQ::Host::OFX::ImageLayer** inputs,
                ZQ::Host::OFX::LayerSet* layers) override;
    const char* pluginLabel() override;
    const char* pluginDescription() override;
    const char* pluginVersionLabel() override;
    void pluginVersion(int32_t version[4]) override;
};

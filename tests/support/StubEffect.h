// The least a test effect must add to the host adaptor: no parameters, a
// render that draws nothing, and a name.
#pragma once

#include "host/ofx/Host.h"

namespace support {

class StubEffect : public ZQ::Host::OFX::Host {
public:
    void describeParameters(Params&) override {}
    void render(Params*, ZQ::Host::OFX::ImageLayer*, ZQ::Host::OFX::ImageLayer*, ZQ::Host::OFX::ImageLayer*,
                ZQ::Host::OFX::ImageLayer**, ZQ::Host::OFX::LayerSet*) override {}
    const char* pluginLabel() override { return "Stub"; }
    const char* pluginDescription() override { return "Test effect"; }
};

}  // namespace support

#include "effect/QuirkPlugin.h"

void QuirkPluginOFX::describeParameters(Params&) {}

void QuirkPluginOFX::render(Params*, ZQ::Host::OFX::ImageLayer*, ZQ::Host::OFX::ImageLayer*,
                            ZQ::Host::OFX::ImageLayer*, ZQ::Host::OFX::ImageLayer**, ZQ::Host::OFX::LayerSet*) {}

const char* QuirkPluginOFX::pluginLabel() { return "Strobix"; }
const char* QuirkPluginOFX::pluginDescription() { return "Random flashes"; }
const char* QuirkPluginOFX::pluginVersionLabel() { return "1.0"; }

void QuirkPluginOFX::pluginVersion(int32_t version[4]) {
    version[0] = 1;
    version[1] = 0;
    version[2] = 0;
}

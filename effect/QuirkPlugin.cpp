#include "effect/QuirkPlugin.h"

#include "host/Exception.h"

using ZQ::Host::OFX::MessageFlagInformation;
using ZQ::Host::OFX::MessageFlagOk;
using ZQ::Host::OFX::MessageReply;

void QuirkPluginOFX::showAbout() {
    std::string text = std::string(pluginLabel()) + " " + pluginVersionLabel() + "\n";
    text += "Made by " + std::string(makerName()) + ".\n";
    text += "Random flashes of light for your footage.";
    appendAboutExtras(text);
    showMessage(text.c_str(), pluginLabel());
}

void QuirkPluginOFX::describeParameters(Params&) {}

// The flash has no filter graph yet: refusing the frame beats answering
// success over pixels nobody wrote.
void QuirkPluginOFX::render(Params*, ZQ::Host::OFX::ImageLayer*, ZQ::Host::OFX::ImageLayer*,
                            ZQ::Host::OFX::ImageLayer*, ZQ::Host::OFX::ImageLayer**, ZQ::Host::OFX::LayerSet*) {
    throw ZQ::Host::OFX::Error(kOfxStatErrUnsupported);
}

const char* QuirkPluginOFX::pluginLabel() { return "Strobix"; }
const char* QuirkPluginOFX::pluginDescription() { return "Random flashes"; }
const char* QuirkPluginOFX::pluginVersionLabel() { return "1.0"; }

void QuirkPluginOFX::pluginVersion(int32_t version[4]) {
    version[0] = 1;
    version[1] = 0;
    version[2] = 0;
}

void QuirkPluginOFX::sizeHint(void*, int* width, int* height) {
    *width = 1024;
    *height = 1024;
}

void QuirkPluginOFX::reservedPluginHook() {}

// This build has nothing to add to the about text.
void QuirkPluginOFX::appendAboutExtras(std::string&) {}

MessageReply QuirkPluginOFX::showMessage(const char* text, const char* title) {
    if (canUseHostMessages()) return showHostMessage(text, title, MessageFlagInformation | MessageFlagOk);
    return ZQ::Host::OFX::showCocoaAlert(text, title, MessageFlagOk);
}

bool QuirkPluginOFX::reservedPluginCapability() { return true; }

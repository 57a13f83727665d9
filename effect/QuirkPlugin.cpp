/*
 * Implements the host adaptor's hooks for the flash effect. Render, identity and
 * region-of-interest each build a FrameGraph from the parameters. Render evaluates it over the
 * part of the output the Source covers, isIdentity reports whether the root is the bare leaf, and
 * inputRegionOfInterest sends the output rectangle down to the leaf. The rest supplies labels,
 * version, size hint and the about text.
 */
#include "effect/QuirkPlugin.h"

#include "effect/EffectGraph.h"
#include "effect/RenderWindow.h"
#include "host/ofx/ImageLayer.h"
#include "host/ofx/Regions.h"
#include "image/Graph.h"

using ZQ::Host::OFX::ImageLayer;
using ZQ::Host::OFX::MessageFlagInformation;
using ZQ::Host::OFX::MessageFlagOk;
using ZQ::Host::OFX::MessageReply;

void QuirkPluginOFX::showAbout() {
    std::string text = std::string(pluginLabel()) + " " + pluginVersionLabel() + "\n";
    text += "Made by " + std::string(makerName()) + ".\n\n";
    text += "Random flashes of light for your footage.\n\n";
    text += "Thanks to everyone who tried the early builds.";
    appendAboutExtras(text);
    showMessage(text.c_str(), pluginLabel());
}

void QuirkPluginOFX::describeParameters(Params& params) { appendQuirkRecords(params); }

void QuirkPluginOFX::beforeRender(Params*, const Rect&) {}

void QuirkPluginOFX::prepareRender(Params*, const Rect&) {}

// The graph runs only where the fetched Source has pixels: the leaf's region
// stops at its bounds, so no kernel reads past them, and the rest of the
// window gets transparent zeros.
void QuirkPluginOFX::render(Params* params, ImageLayer* source, ImageLayer* output, ImageLayer*, ImageLayer**,
                            ZQ::Host::OFX::LayerSet*) {
    ImageLayer fetched(this);
    fetched.subView(*source, source->bounds);
    fetched.regionOfDefinition = ZQ::Host::OFX::clippedIntersection(source->regionOfDefinition, source->bounds);
    ImageLayer covered(this);
    covered.subView(*output, source->bounds);
    // Clearing precedes the empty check, so when covered is empty the whole output is zeroed and
    // no graph is built.
    clearOutside(*output, covered.bounds);
    if (ZQ::Image::isEmpty(covered.bounds)) return;

    // A premultiplied Source is unmultiplied first and a premultiplied output gets alpha
    // multiplied back; the leaf takes Rect{} bounds because it carries an image.
    FrameGraph frame(this, params, &fetched, Rect{}, source->premultiplied, output->premultiplied);
    ZQ::Image::evaluateGraph(frame.root, this, covered);
}

int QuirkPluginOFX::isIdentity(Params* params, const Rect&, const Rect& sourceRod) {
    // With no image and both conversion flags off, the root is the leaf only on an Unmasked flash
    // frame; Unmasked on at time 0 with Quirk Time 3, for instance, answers 0.
    FrameGraph frame(this, params, nullptr, sourceRod, false, false);
    return frame.root == &frame.leaf ? 0 : -1;
}

QuirkPluginOFX::Rect QuirkPluginOFX::inputRegionOfInterest(Params* params, const Rect* outputRect,
                                                           const Rect* sourceRod,
                                                           std::vector<ZQ::Host::OFX::RegionRequest>*) {
    FrameGraph frame(this, params, nullptr, *sourceRod, false, false);
    // requestRegion starts at the root; what reaches the leaf is read back from
    // leaf.requestedRect.
    ZQ::Image::requestRegion(frame.root, *outputRect);
    return frame.leaf.requestedRect;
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

/*
 * Builds one frame's filter chain over a caller-owned leaf. buildEffectGraph reads the time,
 * render scale and the four parameters, then adds the levels, grey and blur matte on every call.
 * It then picks the root: a luminance-mask blend when masked, otherwise the input on flash frames
 * or a clear image between them. FrameGraph fills the leaf before building, so its root is ready
 * once it is constructed.
 */
#include "effect/EffectGraph.h"

#include "effect/FlashTiming.h"
#include "effect/QuirkParams.h"
#include "effect/QuirkPlugin.h"
#include "host/param/Parameters.h"
#include "image/ClearFilter.h"
#include "image/PremultAlphaFilter.h"
#include "image/UnmultAlphaFilter.h"
#include "image/blend/BlendFilter.h"
#include "image/blur/DericheRecords.h"
#include "image/blur/GaussianBlurFilter.h"
#include "image/colour/BalanceFilter.h"
#include "image/colour/HSVCCFilter.h"

using namespace ZQ::Image;

EffectGraph::EffectGraph(QuirkPluginOFX* plugin, FilterLayer* input) : plugin(plugin), input(input) {
    random.reset();
}

EffectGraph::~EffectGraph() {
    for (FilterBase* filter : filters) delete filter;
}

FilterBase* buildEffectGraph(EffectGraph& graph, ZQ::Host::Param::Parameters* params, bool unmultInput,
                             bool premultOutput) {
    float sx = 1.0f, sy = 1.0f;
    graph.plugin->renderScale(&sx, &sy);
    const double time = graph.plugin->currentTime();
    const double quirkTime = params->getDouble(QuirkParamTime);
    const double randomQuirk = params->getDouble(QuirkParamRandom);
    const float flashAmount = flashAmountAt(time, quirkTime, randomQuirk, graph.random);

    FilterBase* in = graph.input;
    if (unmultInput) in = graph.add(new UnmultAlphaFilter(in));

    // The matte: levels crush the dark, grey takes each pixel's brightest
    // channel, the blur softens it. Built whether or not the root uses it.
    const bool increase = params->getBool(QuirkParamIncrease);
    // Increase Quirky halves the blur deviation, 30 to 15, and passes 0.2 instead of 1 as the
    // levels ceiling.
    const float deviation = increase ? 15.0f : 30.0f;
    const float ceiling = increase ? 0.2f : 1.0f;
    FilterBase* levels = graph.add(new BalanceFilter(in, true, 0.11f, 0.165f, 0.0f, ceiling, 1.0f));
    FilterBase* grey =
        graph.add(new HSVCCFilter(levels, false, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f));
    // Each axis scales by its own render scale: at 0.5 by 0.5 a deviation of 30 becomes 15 pixels
    // both ways.
    const float blurSettings[3] = {sx * deviation, deviation * sy, 0.0f};
    FilterBase* blur =
        graph.add(new GaussianBlurFilter(grey, blurSettings, DericheOrder::Gaussian, DericheOrder::Gaussian));

    FilterBase* root = nullptr;
    if (!params->getBool(QuirkParamUnmasked)) {
        root = graph.add(new BlendFilter(in, blur, BlendMode::LumaMask, flashAmount));
    } else if (!(1.0f > flashAmount)) {
        if (unmultInput == premultOutput) return graph.input;
        root = in;
    } else {
        // Zeros need no premultiplying.
        return graph.add(new ClearFilter());
    }
    if (premultOutput) root = graph.add(new PremultAlphaFilter(root));
    return root;
}

FrameGraph::FrameGraph(QuirkPluginOFX* plugin, ZQ::Host::Param::Parameters* params, ImageLayer* image,
                       const Rect& bounds, bool unmultInput, bool premultOutput)
    : graph(plugin, &leaf) {
    // graph holds only &leaf so far; the build below reads the image and bounds.
    leaf.image = image;
    leaf.bounds = bounds;
    root = buildEffectGraph(graph, params, unmultInput, premultOutput);
}

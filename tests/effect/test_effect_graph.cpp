// The flash effect's per-frame graph, built directly over a leaf: which root
// each case gets, what the chain under it is, and the settings the time,
// the parameters and the render scale give its filters.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "effect/EffectGraph.h"
#include "effect/QuirkPlugin.h"
#include "host/Exception.h"
#include "host/ofx/OfxNames.h"
#include "host/ofx/Parameters.h"
#include "image/ClearFilter.h"
#include "image/PremultAlphaFilter.h"
#include "image/UnmultAlphaFilter.h"
#include "image/blend/BlendFilter.h"
#include "image/blur/GaussianBlurFilter.h"
#include "image/colour/BalanceFilter.h"
#include "image/colour/HSVCCFilter.h"
#include "tools/testhost/TestHost.h"

namespace {

using namespace ZQ::Image;

// The graph as text: leaf, unmult(x), premult(x), levels(x), grey(x),
// blur(x), blend(bottom, top), clear.
std::string shape(const FilterBase* node, const FilterBase* leaf) {
    // Renders the graph under node as text by recursing through its inputs and stopping at the
    // leaf; a node type not listed here shows as "?".
    if (node == leaf) return "leaf";
    auto one = [&](const char* name) { return std::string(name) + "(" + shape(node->inputs.at(0), leaf) + ")"; };
    if (dynamic_cast<const UnmultAlphaFilter*>(node)) return one("unmult");
    if (dynamic_cast<const PremultAlphaFilter*>(node)) return one("premult");
    // The grey check comes before levels because a node that casts to HSVCCFilter can also cast to
    // BalanceFilter, as levelsOf's extra check shows; in the other order a grey node would read as
    // levels.
    if (dynamic_cast<const HSVCCFilter*>(node)) return one("grey");
    if (dynamic_cast<const BalanceFilter*>(node)) return one("levels");
    if (dynamic_cast<const GaussianBlurFilter*>(node)) return one("blur");
    if (dynamic_cast<const ClearFilter*>(node)) return "clear";
    if (dynamic_cast<const BlendFilter*>(node))
        return "blend(" + shape(node->inputs.at(0), leaf) + ", " + shape(node->inputs.at(1), leaf) + ")";
    return "?";
}

// First filter of type F in the graph's list order, or null when there is none.
template <class F>
const F* find(const EffectGraph& graph) {
    for (const FilterBase* f : graph.filters)
        if (const auto* found = dynamic_cast<const F*>(f)) return found;
    return nullptr;
}
// The matte's levels node: the first BalanceFilter that is not also the grey HSVCCFilter.
const BalanceFilter* levelsOf(const EffectGraph& graph) {
    for (const FilterBase* f : graph.filters)
        if (dynamic_cast<const BalanceFilter*>(f) && !dynamic_cast<const HSVCCFilter*>(f))
            return static_cast<const BalanceFilter*>(f);
    return nullptr;
}

struct EffectGraphTest : ::testing::Test {
    // Defines the four parameters the flash effect reads, by script name and with starting values,
    // sets time 0, attaches the plugin to the test host's effect and has it describe its
    // parameters, so each test only changes values before building.
    EffectGraphTest() {
        effect.params().define(kOfxParamTypeDouble, "quirkTime").setNumbers({3.0});
        effect.params().define(kOfxParamTypeDouble, "randomQuirk").setNumbers({0.0});
        effect.params().define(kOfxParamTypeBoolean, "increaseQuirky").setNumbers({0});
        effect.params().define(kOfxParamTypeBoolean, "unmasked").setNumbers({0});
        in.setDouble(kOfxPropTime, 0.0);
        plugin.attach(host.ofxHost(), effect.handle(), in.handle(), nullptr);
        plugin.paramDescriptors = QuirkPluginOFX::paramDescriptorTable;
        params = std::make_unique<ZQ::Host::OFX::Parameters>(&plugin);
        plugin.describeParameters(*params);
    }
    void set(const char* name, double value) { effect.params().param(name)->setNumbers({value}); }
    // Each build replaces the previous graph, freeing its filters, and returns the root for the
    // given unmult and premult choices.
    const FilterBase* build(bool unmultInput, bool premultOutput) {
        graph = std::make_unique<EffectGraph>(&plugin, &leaf);
        return buildEffectGraph(*graph, params.get(), unmultInput, premultOutput);
    }

    testhost::TestHost host;
    testhost::Effect& effect = host.createEffect(kOfxImageEffectContextFilter);
    testhost::PropertySet in;
    QuirkPluginOFX plugin;
    std::unique_ptr<ZQ::Host::OFX::Parameters> params;
    FilterLayer leaf{Rect{0, 0, 64, 48}};
    std::unique_ptr<EffectGraph> graph;
};

struct RootCase {
    bool unmasked;
    double time;  // 0 flashes, 2 does not at Quirk Time 3
    bool unmultInput, premultOutput;
    const char* root;
};

TEST_F(EffectGraphTest, EachCaseGetsItsRootOverTheMatteChain) {
    // In this table, unmasked frames off a flash clear the output whatever the alpha choices; on a
    // flash they pass the leaf through, with unmult and premult cancelling when both are asked;
    // masked frames blend the leaf with a blurred grey levels matte, premultiplied on request.
    const RootCase cases[] = {
        {false, 0, false, false, "blend(leaf, blur(grey(levels(leaf))))"},
        {false, 2, true, false, "blend(unmult(leaf), blur(grey(levels(unmult(leaf)))))"},
        {false, 0, false, true, "premult(blend(leaf, blur(grey(levels(leaf)))))"},
        {false, 2, true, true, "premult(blend(unmult(leaf), blur(grey(levels(unmult(leaf))))))"},
        {true, 0, false, false, "leaf"},
        {true, 0, true, true, "leaf"},
        {true, 0, true, false, "unmult(leaf)"},
        {true, 0, false, true, "premult(leaf)"},
        {true, 2, false, false, "clear"},
        {true, 2, true, true, "clear"},
        {true, 3, true, false, "clear"},
    };
    for (const RootCase& c : cases) {
        SCOPED_TRACE(std::string(c.root) + " at time " + std::to_string(c.time) + (c.unmultInput ? ", unmult" : "") +
                     (c.premultOutput ? ", premult" : ""));
        set("unmasked", c.unmasked);
        in.setDouble(kOfxPropTime, c.time);
        const FilterBase* root = build(c.unmultInput, c.premultOutput);
        EXPECT_EQ(shape(root, &leaf), c.root);
        // The matte is built in every case, over the blend's own bottom.
        const BalanceFilter* levels = levelsOf(*graph);
        ASSERT_NE(levels, nullptr);
        // With unmult requested, the levels node reads the unmult filter rather than the leaf
        // itself.
        EXPECT_EQ(levels->inputs.at(0), c.unmultInput ? find<UnmultAlphaFilter>(*graph) : (const FilterBase*)&leaf);
        if (const BlendFilter* blend = find<BlendFilter>(*graph)) {
            EXPECT_EQ(blend->inputs.at(0), levels->inputs.at(0));
            EXPECT_EQ(blend->blendMode, BlendMode::LumaMask);
            // Opacity is 1 on the flash at time 0 and 0 at time 2, where the blend is still built.
            EXPECT_EQ(blend->opacity, c.time == 0 ? 1.0f : 0.0f);
        }
    }
}

TEST_F(EffectGraphTest, OffFlashFramesTheBlendHasNoOpacityNegativeTimesIncluded) {
    // Frames before zero and between windows still build the blend and only zero its opacity.
    for (double time : {-1.0, -0.5, 2.0, 4.0}) {
        in.setDouble(kOfxPropTime, time);
        build(false, false);
        ASSERT_NE(find<BlendFilter>(*graph), nullptr);
        EXPECT_EQ(find<BlendFilter>(*graph)->opacity, 0.0f) << time;
    }
}

struct SettingsCase {
    const char* name;
    bool increase;
    double scaleX, scaleY;  // 0: the host gives no render scale
    float sigmaX, sigmaY, ceiling;
};

TEST_F(EffectGraphTest, IncreaseQuirkyAndTheRenderScaleSetTheMatte) {
    // Sigma starts at 30, halves with increase quirky and scales by each axis's render scale;
    // increase quirky also lowers the matte ceiling from 1 to 0.2. With both at half scale, 30 ×
    // 0.5 × 0.5 = 7.5.
    const SettingsCase cases[] = {
        {"defaults", false, 0, 0, 30.0f, 30.0f, 1.0f},
        {"increase quirky", true, 0, 0, 15.0f, 15.0f, 0.2f},
        {"half scale", false, 0.5, 0.5, 15.0f, 15.0f, 1.0f},
        {"half scale, increase quirky", true, 0.5, 0.5, 7.5f, 7.5f, 0.2f},
        {"each axis its own scale", false, 0.5, 0.25, 15.0f, 7.5f, 1.0f},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.name);
        set("increaseQuirky", c.increase);
        // The render scale is erased only when present, so a case without one never inherits the
        // previous case's scale.
        if (c.scaleX > 0)
            in.setDoubles(kOfxImageEffectPropRenderScale, {c.scaleX, c.scaleY});
        else if (in.has(kOfxImageEffectPropRenderScale))
            in.erase(kOfxImageEffectPropRenderScale);
        build(false, false);
        const auto* blur = find<GaussianBlurFilter>(*graph);
        ASSERT_NE(blur, nullptr);
        EXPECT_EQ(blur->sigmaX, c.sigmaX);
        EXPECT_EQ(blur->sigmaY, c.sigmaY);
        EXPECT_EQ(blur->threshold, 0.0f);
        EXPECT_EQ(blur->orderX, 0);
        EXPECT_EQ(blur->orderY, 0);

        const BalanceFilter* levels = levelsOf(*graph);
        ASSERT_NE(levels, nullptr);
        // The matte levels are fixed apart from the ceiling: inputs 0.11 to 0.165 map to 0 up to
        // the ceiling, with gamma 1 and white clamped.
        EXPECT_TRUE(levels->clampWhite);
        EXPECT_EQ(levels->inLow, 0.11f);
        EXPECT_EQ(levels->inHigh, 0.165f);
        EXPECT_EQ(levels->outLow, 0.0f);
        EXPECT_EQ(levels->outHigh, c.ceiling);
        EXPECT_EQ(levels->gamma, 1.0f);

        const auto* grey = find<HSVCCFilter>(*graph);
        ASSERT_NE(grey, nullptr);
        EXPECT_EQ(grey->hueShift, 0.0f);
        EXPECT_EQ(grey->saturation, 0.0f);
        EXPECT_EQ(grey->value, 1.0f);
        // Its levels part passes every value through.
        EXPECT_FALSE(grey->clampWhite);
        EXPECT_EQ(grey->inLow, 0.0f);
        EXPECT_EQ(grey->inHigh, 1.0f);
        EXPECT_EQ(grey->outLow, 0.0f);
        EXPECT_EQ(grey->outHigh, 1.0f);
        EXPECT_EQ(grey->gamma, 1.0f);
    }
}

TEST_F(EffectGraphTest, TheFlashPatternFollowsQuirkTimeAndRandomQuirk) {
    // At Quirk Time 10, Random Quirk 100 the windows start at 0, 9.93 and 28.74.
    set("quirkTime", 10.0);
    set("randomQuirk", 100.0);
    // Each frame pairs a time with its expected opacity: with windows from 0, 9.93 and 28.74,
    // times 1, 10, 11, 29 and 30 flash while 9, 12, 28 and 31 fall between.
    const struct { double time; float opacity; } frames[] = {{1, 1}, {9, 0}, {10, 1}, {11, 1}, {12, 0}, {28, 0},
                                                              {29, 1}, {30, 1}, {31, 0}};
    for (const auto& f : frames) {
        in.setDouble(kOfxPropTime, f.time);
        build(false, false);
        EXPECT_EQ(find<BlendFilter>(*graph)->opacity, f.opacity) << f.time;
    }
}

TEST_F(EffectGraphTest, QuestionsThatNeedNoSourceAnswerTheEmptyRectAndAskNoInputs) {
    // none has x1 equal to x2, so it is a zero-width, empty output.
    const Rect rod{0, 0, 1920, 1080}, output{500, 500, 600, 600}, none{600, 600, 600, 700};
    // One request for clip 7 is preset; it must come back alone and unchanged, showing that no
    // case appends or clears a request.
    std::vector<ZQ::Host::OFX::RegionRequest> requests(1);
    requests[0].clip = 7;
    const struct { const char* name; bool unmasked; double time; const Rect& asked; } cases[] = {
        {"unmasked off a flash", true, 3.0, output},
        {"empty output, masked", false, 0.0, none},
        {"empty output, unmasked flash", true, 0.0, none},
    };
    for (const auto& c : cases) {
        set("unmasked", c.unmasked);
        in.setDouble(kOfxPropTime, c.time);
        EXPECT_TRUE(isEmpty(plugin.inputRegionOfInterest(params.get(), &c.asked, &rod, &requests))) << c.name;
    }
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].clip, 7);
}

// Run under AddressSanitizer these show that every filter built so far is
// freed when the frame ends early.
TEST_F(EffectGraphTest, AFrameThatFailsPartWayFreesWhatItBuilt) {
    // Without a time the frame cannot start, and the constructor's Error must leave nothing it
    // built behind.
    in.erase(kOfxPropTime);
    // The braced arguments are wrapped in parentheses because their commas would otherwise split
    // the macro's arguments.
    EXPECT_THROW((FrameGraph{&plugin, params.get(), nullptr, Rect{0, 0, 8, 8}, true, true}), ZQ::Host::OFX::Error);

    in.setDouble(kOfxPropTime, 0.0);
    // The fourth parameter read, "Unmasked", comes after the matte is built.
    host.failures().inject("getParamSet", kOfxStatErrBadHandle, 4);
    try {
        FrameGraph frame(&plugin, params.get(), nullptr, Rect{0, 0, 8, 8}, true, true);
        ADD_FAILURE() << "built a graph";
    } catch (const ZQ::Host::OFX::Error& error) {
        EXPECT_EQ(error.status, kOfxStatErrBadHandle);
    }
    // Exactly one read failed, so the error came from the injected failure and not from a later
    // read.
    EXPECT_EQ(host.failures().failed("getParamSet"), 1u);
}

}  // namespace

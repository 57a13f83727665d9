// Is identity, region of definition and regions of interest through the real
// entry point, with the scripted render test effect.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/ofx/OfxNames.h"
#include "support/LoadedBundle.h"

namespace {

using Ints = std::vector<int>;
using Doubles = std::vector<double>;

// The Source has the fractional region {10.5, 0, 99.2, 50} and is connected, and the input set
// carries time 4, the window {0, 0, 64, 48} and a fractional region of interest, so tests can see
// how fractions become whole pixels.
struct RegionActionTest : ::testing::Test {
    RegionActionTest() {
        testhost::Clip& source = b.effect.defineClip("Source");
        source.properties().setDoubles(kOfxImageEffectPropRegionOfDefinition, {10.5, 0, 99.2, 50});
        source.properties().setInt(kOfxImageClipPropConnected, 1);
        b.effect.defineClip("Output");
        in.setDouble(kOfxPropTime, 4.0);
        in.setInts(kOfxImageEffectPropRenderWindow, {0, 0, 64, 48});
        in.setDoubles(kOfxImageEffectPropRegionOfInterest, {20.5, 0.25, 60.1, 40});
    }
    // Switches the effect to the general context, loads the representative clip records and adds a
    // connected matte with region {-5, -5, 30, 30}; the extra-clip paths act only in this context.
    void general() {
        b.effect.properties().setString(kOfxImageEffectPropContext, kOfxImageEffectContextGeneral);
        script().setString("StrobixTest.Records", "representative");
        testhost::Clip& matte = b.effect.defineClip("matte");
        matte.properties().setDoubles(kOfxImageEffectPropRegionOfDefinition, {-5, -5, 30, 30});
        matte.properties().setInt(kOfxImageClipPropConnected, 1);
    }
    // Pairs clip indexes with rectangles, four ints per clip, in the same order.
    void request(Ints clips, Ints rects) {
        script().setInts("StrobixTest.RequestClips", std::move(clips));
        script().setInts("StrobixTest.RequestRects", std::move(rects));
    }
    // The host's property set is the channel to the scripted effect: tests write its answers there
    // and read back what it saw.
    testhost::PropertySet& script() { return b.host.properties(); }
    // Returns what the effect recorded under the name, or an empty list when it recorded nothing,
    // so a skipped step reads as empty.
    Ints seen(const char* name) {
        const std::string full = std::string("StrobixTest.Seen.") + name;
        return script().has(full) ? script().ints(full) : Ints{};
    }
    OfxStatus call(const char* action) { return b.call(action, &in, &out); }
    // Text of the newest host message, or empty when none was posted.
    std::string lastMessage() {
        const auto all = b.host.messages().all();
        return all.empty() ? "" : all.back().text;
    }

    support::LoadedBundle b{"RenderEffect"};
    testhost::PropertySet in, out;
};

// --- is identity ---

struct IdentityCase {
    const char* name;
    bool general;
    int answer;
    OfxStatus status;
    const char* clip;  // "" when "OfxPropName" stays unset
};

TEST_F(RegionActionTest, IdentityAnswersByTheEffectsIndex) {
    // An answer of -1 makes the effect decline with kOfxStatReplyDefault and no name, and 0 names
    // the Source in either context. In the filter context any index maps to the Source. In the
    // general context the index picks a clip record, and record 16, which has no script name,
    // still yields a name.
    const IdentityCase cases[] = {
        {"not an identity", false, -1, kOfxStatReplyDefault, ""},
        {"identity on Source", false, 0, kOfxStatOK, "Source"},
        {"any index in the filter context", false, 10, kOfxStatOK, "Source"},
        {"record index in the general context", true, 10, kOfxStatOK, "matte"},
        {"record without a script name", true, 16, kOfxStatOK, "Second input"},
        {"Source in the general context", true, 0, kOfxStatOK, "Source"},
    };
    for (const IdentityCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The context is never switched back, so the filter cases must stay ahead of the general
        // ones in the table; general() runs again for each general case.
        if (c.general) general();
        script().setInt("StrobixTest.Identity", c.answer);
        testhost::PropertySet result;
        EXPECT_EQ(b.call(kOfxImageEffectActionIsIdentity, &in, &result), c.status);
        EXPECT_EQ(result.has(kOfxPropName) ? result.getString(kOfxPropName) : "", c.clip);
        // The host is given only a clip name for the identity, never a time.
        EXPECT_FALSE(result.has(kOfxPropTime));
    }
}

TEST_F(RegionActionTest, IdentityHandsTheEffectTheWindowAndTheWholePixelSourceRegion) {
    // The effect sees the window as given and the Source region widened to whole pixels: 10.5
    // becomes 10 and 99.2 becomes 100.
    ASSERT_EQ(call(kOfxImageEffectActionIsIdentity), kOfxStatReplyDefault);
    EXPECT_EQ(seen("IdentityWindow"), (Ints{0, 0, 64, 48}));
    EXPECT_EQ(seen("IdentitySource"), (Ints{10, 0, 100, 50}));
}

// With the Source unconnected in the general context, the answer is identity on Source without
// asking the effect or reading any region.
TEST_F(RegionActionTest, IdentityOfAnUnconnectedSourceInTheGeneralContextAsksNothing) {
    general();
    b.effect.clip("Source")->properties().setInt(kOfxImageClipPropConnected, 0);
    script().setInt("StrobixTest.Identity", -1);
    ASSERT_EQ(call(kOfxImageEffectActionIsIdentity), kOfxStatOK);
    EXPECT_EQ(out.getString(kOfxPropName), "Source");
    EXPECT_TRUE(seen("IdentityWindow").empty());
    EXPECT_EQ(b.host.failures().calls("clipGetRegionOfDefinition"), 0u);
}

TEST_F(RegionActionTest, IdentityIndexPastTheRecordsIsAnInvalidLayer) {
    general();
    // 99 lies past the representative records, so the action fails with kOfxStatErrUnknown and
    // posts "Invalid layer".
    script().setInt("StrobixTest.Identity", 99);
    EXPECT_EQ(call(kOfxImageEffectActionIsIdentity), kOfxStatErrUnknown);
    EXPECT_EQ(lastMessage(), "Invalid layer");
}

struct RegionFailure {
    const char* name;
    const char* hostName;
    OfxStatus injected;
    OfxStatus status;  // of the identity action
    bool asked;        // the effect was asked, with the window as the Source region
};

TEST_F(RegionActionTest, IdentityToleratesRegionFailuresOfKnownHostsAndUnsupported) {
    // A region failure is tolerated when its status is kOfxStatErrUnsupported on any host, or with
    // any status on either of the two named hosts. The effect is then asked with the window {0, 0,
    // 64, 48} standing in for the Source region. Any other failure ends the action with the host's
    // status before the effect is asked.
    const RegionFailure cases[] = {
        {"status 5 on any host", "", kOfxStatErrUnsupported, kOfxStatReplyDefault, true},
        {"any status on the Vegas host", "com.sonycreativesoftware.vegas", kOfxStatFailed, kOfxStatReplyDefault, true},
        {"any status on a Nucoda host", "Nucoda Film Master", kOfxStatErrBadHandle, kOfxStatReplyDefault, true},
        {"status 1 elsewhere", "", kOfxStatFailed, kOfxStatFailed, false},
    };
    for (const RegionFailure& c : cases) {
        SCOPED_TRACE(c.name);
        // Erased for each case so that an effect which was not asked reads as empty, not as the
        // previous case's rectangle.
        script().erase("StrobixTest.Seen.IdentitySource");
        b.host.failures().clear();
        if (*c.hostName) b.host.setName(c.hostName); else b.host.clearName();
        b.host.failures().inject("clipGetRegionOfDefinition", c.injected);
        EXPECT_EQ(call(kOfxImageEffectActionIsIdentity), c.status);
        EXPECT_EQ(seen("IdentitySource"), c.asked ? (Ints{0, 0, 64, 48}) : Ints{});
    }
}

struct Unreadable {
    const char* name;
    const char* function;
    const char* property;
};

// Each host call the actions depend on is failed in turn, and both the identity and the render
// action must return that same status unchanged.
TEST_F(RegionActionTest, UnreadableArgumentsEndEveryActionWithTheHostsStatus) {
    general();
    const Unreadable cases[] = {
        {"time", "propGetDouble", kOfxPropTime},
        {"render window", "propGetIntN", kOfxImageEffectPropRenderWindow},
        {"effect property set", "getPropertySet", ""},
        {"Source connection", "propGetInt", kOfxImageClipPropConnected},
        {"Source clip handle", "clipGetHandle", ""},
        {"Source region of definition", "clipGetRegionOfDefinition", ""},
    };
    for (const Unreadable& c : cases) {
        SCOPED_TRACE(c.name);
        b.host.failures().clear();
        // For property reads the failure targets the named property, so reads of other properties
        // still succeed.
        b.host.failures().inject(c.function, kOfxStatErrBadIndex, 1, c.property);
        EXPECT_EQ(call(kOfxImageEffectActionIsIdentity), kOfxStatErrBadIndex);
        EXPECT_EQ(call(kOfxImageEffectActionRender), kOfxStatErrBadIndex);
    }
}

// --- region of definition ---

TEST_F(RegionActionTest, RegionOfDefinitionIsTheSourcesUnchanged) {
    // The region of definition is passed through with its fractions and is not rounded to pixels.
    ASSERT_EQ(call(kOfxImageEffectActionGetRegionOfDefinition), kOfxStatOK);
    EXPECT_EQ(out.doubles(kOfxImageEffectPropRegionOfDefinition), (Doubles{10.5, 0, 99.2, 50}));
}

// No failure is tolerated here, not even kOfxStatErrUnsupported on a host the identity action
// forgives; the status of reading the region, reading the clip handle or writing the answer comes
// back unchanged.
TEST_F(RegionActionTest, RegionOfDefinitionFailuresAreNotTolerated) {
    b.host.setName("com.sonycreativesoftware.vegas");
    b.host.failures().inject("clipGetRegionOfDefinition", kOfxStatErrUnsupported);
    EXPECT_EQ(call(kOfxImageEffectActionGetRegionOfDefinition), kOfxStatErrUnsupported);
    b.host.failures().clear();
    b.host.failures().inject("clipGetHandle", kOfxStatErrBadHandle);
    EXPECT_EQ(call(kOfxImageEffectActionGetRegionOfDefinition), kOfxStatErrBadHandle);
    b.host.failures().clear();
    b.host.failures().inject("propSetDoubleN", kOfxStatErrValue);
    EXPECT_EQ(call(kOfxImageEffectActionGetRegionOfDefinition), kOfxStatErrValue);
    // A failed write leaves no region in the output set.
    EXPECT_FALSE(out.has(kOfxImageEffectPropRegionOfDefinition));
}

// --- regions of interest ---

struct RoiCase {
    const char* name;
    Ints effectAnswer;  // empty: the effect answers the empty rectangle
    Doubles source;     // "OfxImageClipPropRoI_Source"
};

TEST_F(RegionActionTest, RegionOfInterestOfTheSourceLiesWithinItsRegion) {
    // The effect's answer is clipped to the Source's pixel region {10, 0, 100, 50}, so {0, -10,
    // 200, 70} becomes that region. An empty, zero-size or disjoint answer becomes the single
    // pixel {10, 0, 11, 1} at the region's lower corner.
    const RoiCase cases[] = {
        {"inside", {20, 0, 61, 40}, {20, 0, 61, 40}},
        {"beyond the region", {0, -10, 200, 70}, {10, 0, 100, 50}},
        {"empty answer", {}, {10, 0, 11, 1}},
        {"zero size", {30, 30, 30, 40}, {10, 0, 11, 1}},
        {"outside the region", {200, 200, 300, 300}, {10, 0, 11, 1}},
    };
    for (const RoiCase& c : cases) {
        SCOPED_TRACE(c.name);
        // With NoSource set the effect answers the empty rectangle, so no RoI is written for that
        // case.
        script().setInt("StrobixTest.NoSource", c.effectAnswer.empty() ? 1 : 0);
        if (!c.effectAnswer.empty()) script().setInts("StrobixTest.RoI", c.effectAnswer);
        testhost::PropertySet result;
        ASSERT_EQ(b.call(kOfxImageEffectActionGetRegionsOfInterest, &in, &result), kOfxStatOK);
        EXPECT_EQ(result.doubles("OfxImageClipPropRoI_Source"), c.source);
    }
    // The host's fractional regions reach the effect as whole pixels.
    const Ints output = seen("RoIOutput"), source = seen("RoISource");
    ASSERT_GE(output.size(), 4u);
    ASSERT_GE(source.size(), 4u);
    // Rounded outward from {20.5, 0.25, 60.1, 40}: 20.5 to 20, 0.25 to 0 and 60.1 to 61.
    EXPECT_EQ(Ints(output.begin(), output.begin() + 4), (Ints{20, 0, 61, 40}));
    EXPECT_EQ(Ints(source.begin(), source.begin() + 4), (Ints{10, 0, 100, 50}));
}

TEST_F(RegionActionTest, RegionsOfInterestOfExtraClipsInTheGeneralContext) {
    general();
    // Clip 0's rectangle {1, 1, 2, 2} is dropped because the Source keeps the effect's own answer
    // {20, 0, 61, 40}. Clip 1, the matte, asks for {20, 20, 90, 90}, which its region {-5, -5, 30,
    // 30} clips to {20, 20, 30, 30}.
    request({0, 1}, {1, 1, 2, 2, 20, 20, 90, 90});
    ASSERT_EQ(call(kOfxImageEffectActionGetRegionsOfInterest), kOfxStatOK);
    EXPECT_EQ(out.doubles("OfxImageClipPropRoI_Source"), (Doubles{20, 0, 61, 40}));
    EXPECT_EQ(out.doubles("OfxImageClipPropRoI_matte"), (Doubles{20, 20, 30, 30}));
    EXPECT_EQ(out.names().size(), 2u);  // clip 0's request is the Source's answer
}

TEST_F(RegionActionTest, ExtraClipRequestsAreIgnoredInTheFilterContext) {
    // The records are loaded but the context stays filter, so the requests for clips 1 and 7 add
    // no entry and raise no error.
    script().setString("StrobixTest.Records", "representative");
    request({1, 7}, {0, 0, 5, 5, 0, 0, 5, 5});
    ASSERT_EQ(call(kOfxImageEffectActionGetRegionsOfInterest), kOfxStatOK);
    EXPECT_EQ(out.names(), (std::vector<std::string>{"OfxImageClipPropRoI_Source"}));
}

TEST_F(RegionActionTest, RegionsOfInterestFailures) {
    general();
    request({1}, {0, 0, 5, 5});
    // With 2 the failure starts at the second region read, past the Source's, and its status comes
    // back unchanged.
    b.host.failures().inject("clipGetRegionOfDefinition", kOfxStatErrUnsupported, 2);
    EXPECT_EQ(call(kOfxImageEffectActionGetRegionsOfInterest), kOfxStatErrUnsupported);

    b.host.failures().clear();
    b.host.failures().inject("clipGetHandle", kOfxStatErrBadHandle, 2);
    EXPECT_EQ(call(kOfxImageEffectActionGetRegionsOfInterest), kOfxStatErrBadHandle);

    b.host.failures().clear();
    b.host.failures().inject("propGetDoubleN", kOfxStatErrValue, 1, kOfxImageEffectPropRegionOfInterest);
    EXPECT_EQ(call(kOfxImageEffectActionGetRegionsOfInterest), kOfxStatErrValue);

    b.host.failures().clear();
    // Clip index 3 has no clip record, which gives kOfxStatErrUnknown and "Invalid layer".
    request({3}, {0, 0, 5, 5});
    EXPECT_EQ(call(kOfxImageEffectActionGetRegionsOfInterest), kOfxStatErrUnknown);
    EXPECT_EQ(lastMessage(), "Invalid layer");
}

}  // namespace

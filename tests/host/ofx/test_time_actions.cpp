// Time domain, frames needed, clip preferences and instance changes through
// the real entry point.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/ofx/OfxNames.h"
#include "support/LoadedBundle.h"

namespace {

using Strings = std::vector<std::string>;
using Doubles = std::vector<double>;

// Source is a 64 by 48 RGBA clip of short depth with frames 2 to 40. The in set carries time 10,
// the frame every FramesNeeded range below is built around.
struct TimeActionTest : ::testing::Test {
    TimeActionTest() {
        testhost::Clip& source = b.effect.defineClip("Source");
        source.properties().setDoubles(kOfxImageEffectPropRegionOfDefinition, {0, 0, 64, 48});
        source.properties().setDoubles(kOfxImageEffectPropFrameRange, {2, 40});
        source.properties().setString(kOfxImageClipPropUnmappedComponents, kOfxImageComponentRGBA);
        source.properties().setString(kOfxImageClipPropUnmappedPixelDepth, kOfxBitDepthShort);
        b.effect.defineClip("Output");
        in.setDouble(kOfxPropTime, 10.0);
    }
    // Switches to the general context and adds two extra clips: matte, which is connected, and
    // Second input, which is not.
    void general() {
        b.effect.properties().setString(kOfxImageEffectPropContext, kOfxImageEffectContextGeneral);
        b.effect.defineClip("matte").properties().setInt(kOfxImageClipPropConnected, 1);
        b.effect.defineClip("Second input").properties().setInt(kOfxImageClipPropConnected, 0);
    }
    // Host properties the loaded effect reads. Temporal turns on temporal access, and clips and
    // offsets pair up by position, each pair asking for that clip index at the time plus the
    // offset.
    void requestFrames(std::vector<int> clips, Doubles offsets) {
        b.host.properties().setInt("StrobixTest.Temporal", 1);
        b.host.properties().setInts("StrobixTest.FrameClips", std::move(clips));
        b.host.properties().setDoubles("StrobixTest.FrameOffsets", std::move(offsets));
    }
    // Runs the action through the bundle's entry point with the shared in and out sets. The out
    // set keeps what earlier calls wrote, so tests erase names between calls.
    OfxStatus call(const char* action) { return b.call(action, &in, &out); }
    Strings outNames() { return out.names(); }

    support::LoadedBundle b{"ParamEffect"};
    testhost::PropertySet in, out;
};

TEST_F(TimeActionTest, TimeDomainIsTheSourcesFrameRange) {
    ASSERT_EQ(call(kOfxImageEffectActionGetTimeDomain), kOfxStatOK);
    EXPECT_EQ(out.doubles(kOfxImageEffectPropFrameRange), (Doubles{2, 40}));
}

// With no frame range on Source, the effect replies default and writes nothing. When the clip
// handle is refused, the host's status comes back instead.
TEST_F(TimeActionTest, TimeDomainWithoutASourceRangeLeavesItToTheHost) {
    b.effect.clip("Source")->properties().erase(kOfxImageEffectPropFrameRange);
    EXPECT_EQ(call(kOfxImageEffectActionGetTimeDomain), kOfxStatReplyDefault);
    EXPECT_FALSE(out.has(kOfxImageEffectPropFrameRange));
    b.host.failures().inject("clipGetHandle", kOfxStatErrBadHandle);
    EXPECT_EQ(call(kOfxImageEffectActionGetTimeDomain), kOfxStatErrBadHandle);
}

// Without temporal access the reply is default, and kOfxPropTime is never read.
TEST_F(TimeActionTest, FramesNeededIsTheHostsDefaultWithoutTemporalAccess) {
    EXPECT_EQ(call(kOfxImageEffectActionGetFramesNeeded), kOfxStatReplyDefault);
    EXPECT_TRUE(out.names().empty());
    // Not even the arguments are read.
    EXPECT_EQ(b.host.failures().calls("propGetDouble", kOfxPropTime), 0u);
}

// Source's list starts with the current frame, and each requested frame, in request order, extends
// the last range only when it is exactly one past its end. Traced at time 10: offsets -1, 0, 1
// give 9, 10, 11, so 10..10 then 9..11. Offsets 1, 2, 3 extend 10 to 10..13. Offsets 0, 1 repeat
// 10, which starts a new range that 11 then extends. 10.5 is not one past 10, so it stands alone.
TEST_F(TimeActionTest, FramesNeededGroupsConsecutiveFramesInRequestOrder) {
    struct Case {
        std::vector<int> clips;
        Doubles offsets;
        Doubles ranges;
    };
    const Case cases[] = {
        {{}, {}, {10, 10}},
        {{0, 0, 0}, {-1, 0, 1}, {10, 10, 9, 11}},
        {{0, 0}, {0, 1}, {10, 10, 10, 11}},
        {{0, 0, 0}, {1, 2, 3}, {10, 13}},
        {{0}, {0.5}, {10, 10, 10.5, 10.5}},
    };
    for (const Case& c : cases) {
        requestFrames(c.clips, c.offsets);
        // Erased so that a range left by the previous case cannot pass for this one.
        out.erase("OfxImageClipPropFrameRange_Source");
        ASSERT_EQ(call(kOfxImageEffectActionGetFramesNeeded), kOfxStatOK);
        EXPECT_EQ(out.doubles("OfxImageClipPropFrameRange_Source"), c.ranges);
        EXPECT_EQ(outNames(), Strings{"OfxImageClipPropFrameRange_Source"});
    }
}

// In the filter context, requests for other clip indices are dropped and only Source is named. In
// the general context, index 1 is matte and index 2 is Second input: matte's offsets 1 and 2 give
// 11..12, and Second input is named even though it is unconnected. Names come out in byte order,
// so capitals sort before matte. Extra clips get only their requested frames, while Source keeps
// the current frame ahead of its requested 10.
TEST_F(TimeActionTest, FramesNeededNamesExtraClipsInNameOrderInTheGeneralContextOnly) {
    requestFrames({2, 1, 0, 1}, {0, 1, 0, 2});
    ASSERT_EQ(call(kOfxImageEffectActionGetFramesNeeded), kOfxStatOK);
    EXPECT_EQ(outNames(), Strings{"OfxImageClipPropFrameRange_Source"});

    general();
    out.erase("OfxImageClipPropFrameRange_Source");
    ASSERT_EQ(call(kOfxImageEffectActionGetFramesNeeded), kOfxStatOK);
    EXPECT_EQ(outNames(), (Strings{"OfxImageClipPropFrameRange_Second input", "OfxImageClipPropFrameRange_Source",
                                   "OfxImageClipPropFrameRange_matte"}));
    EXPECT_EQ(out.doubles("OfxImageClipPropFrameRange_Second input"), (Doubles{10, 10}));
    EXPECT_EQ(out.doubles("OfxImageClipPropFrameRange_Source"), (Doubles{10, 10, 10, 10}));
    EXPECT_EQ(out.doubles("OfxImageClipPropFrameRange_matte"), (Doubles{11, 12}));
}

// Clip index 3 names no clip, so the reply is kOfxStatErrUnknown with an "Invalid layer" message.
// A refused region of definition or a failed property write returns the host's status, and a
// missing time gives some error.
TEST_F(TimeActionTest, FramesNeededFailures) {
    general();
    requestFrames({3}, {0});
    EXPECT_EQ(call(kOfxImageEffectActionGetFramesNeeded), kOfxStatErrUnknown);
    ASSERT_FALSE(b.host.messages().all().empty());
    EXPECT_NE(b.host.messages().all().back().text.find("Invalid layer"), std::string::npos);

    requestFrames({0}, {1});
    b.host.failures().inject("clipGetRegionOfDefinition", kOfxStatErrUnsupported);
    EXPECT_EQ(call(kOfxImageEffectActionGetFramesNeeded), kOfxStatErrUnsupported);
    b.host.failures().clear();
    b.host.failures().inject("propSetDoubleN", kOfxStatErrValue);
    EXPECT_EQ(call(kOfxImageEffectActionGetFramesNeeded), kOfxStatErrValue);
    b.host.failures().clear();
    in.erase(kOfxPropTime);
    EXPECT_NE(call(kOfxImageEffectActionGetFramesNeeded), kOfxStatOK);
}

// Output's components are copied from Source's unmapped components. Its depth is set only when the
// host reports multiple clip depths as 1; a report of 0, or none at all, leaves depth unset.
TEST_F(TimeActionTest, ClipPreferencesPassTheSourceFormatOn) {
    struct Case {
        int multiple;  // -1: the host does not say
        Strings set;
    };
    const Case cases[] = {
        {1, {"OfxImageClipPropComponents_Output", "OfxImageClipPropDepth_Output"}},
        {0, {"OfxImageClipPropComponents_Output"}},
        {-1, {"OfxImageClipPropComponents_Output"}},
    };
    for (const Case& c : cases) {
        b.host.properties().erase(kOfxImageEffectPropMultipleClipDepths);
        if (c.multiple >= 0) b.host.properties().setInt(kOfxImageEffectPropMultipleClipDepths, c.multiple);
        // Iterates over a copy of the names, since erasing changes the set being listed.
        for (const std::string& name : Strings(out.names())) out.erase(name);
        ASSERT_EQ(call(kOfxImageEffectActionGetClipPreferences), kOfxStatOK);
        EXPECT_EQ(outNames(), c.set);
        EXPECT_EQ(out.getString("OfxImageClipPropComponents_Output"), "OfxImageComponentRGBA");
        if (c.multiple == 1) {
            EXPECT_EQ(out.getString("OfxImageClipPropDepth_Output"), "OfxBitDepthShort");
        }
    }
}

// With multiple depths, the connected matte gets components and depth after Output, and the
// unconnected Second input gets neither. Once Second input has no connected property at all, the
// action fails.
TEST_F(TimeActionTest, ClipPreferencesReachConnectedExtraClips) {
    general();
    b.host.properties().setInt(kOfxImageEffectPropMultipleClipDepths, 1);
    ASSERT_EQ(call(kOfxImageEffectActionGetClipPreferences), kOfxStatOK);
    EXPECT_EQ(outNames(), (Strings{"OfxImageClipPropComponents_Output", "OfxImageClipPropDepth_Output",
                                   "OfxImageClipPropComponents_matte", "OfxImageClipPropDepth_matte"}));

    b.effect.clip("Second input")->properties().erase(kOfxImageClipPropConnected);
    EXPECT_NE(call(kOfxImageEffectActionGetClipPreferences), kOfxStatOK);
}

// A clip the host would not hand over answers the host's own status: its
// properties are not read through a null handle (which answered
// kOfxStatErrBadHandle, whatever the host had said).
TEST_F(TimeActionTest, ClipPreferencesWithoutASourceFail) {
    b.host.failures().inject("clipGetHandle", kOfxStatErrUnsupported);
    EXPECT_EQ(call(kOfxImageEffectActionGetClipPreferences), kOfxStatErrUnsupported);
    EXPECT_FALSE(out.has("OfxImageClipPropComponents_Output"));
    EXPECT_EQ(b.host.failures().calls("propGetString", kOfxImageClipPropUnmappedComponents), 0u);
}

// A refused extra clip returns the host's status before any connected flag is read.
TEST_F(TimeActionTest, ClipPreferencesFailWithTheStatusOfAnExtraClipTheHostRefused) {
    general();
    b.host.failures().inject("clipGetHandle", kOfxStatErrUnsupported, 2);
    EXPECT_EQ(call(kOfxImageEffectActionGetClipPreferences), kOfxStatErrUnsupported);
    EXPECT_EQ(b.host.failures().calls("propGetInt", kOfxImageClipPropConnected), 0u);
}

// Each row sends one change, and changed lists the record indices the effect reported through
// StrobixTest.Changed. Only user edits reach the effect, and only for mode (record 4) and the clip
// matte (record 10). Other reasons, other or wrongly cased names, Source and the instance type all
// reply default.
TEST_F(TimeActionTest, InstanceChangedCallsTheEffectOnlyForUserEditsOfNotifyingRecords) {
    general();
    struct Case {
        const char* reason;
        const char* type;
        const char* name;
        OfxStatus status;
        std::vector<int> changed;  // record indices the effect heard of
    };
    const Case cases[] = {
        {"OfxChangeUserEdited", "OfxTypeParameter", "mode", kOfxStatOK, {4}},
        {"OfxChangeUserEdited", "OfxTypeClip", "matte", kOfxStatOK, {10}},
        {"OfxChangePluginEdited", "OfxTypeParameter", "mode", kOfxStatReplyDefault, {}},
        {"OfxChangeTime", "OfxTypeParameter", "mode", kOfxStatReplyDefault, {}},
        {"OfxChangeUserEdited", "OfxTypeParameter", "gain", kOfxStatReplyDefault, {}},
        {"OfxChangeUserEdited", "OfxTypeParameter", "Mode", kOfxStatReplyDefault, {}},
        {"OfxChangeUserEdited", "OfxTypeParameter", "nothing", kOfxStatReplyDefault, {}},
        {"OfxChangeUserEdited", "OfxTypeClip", "Source", kOfxStatReplyDefault, {}},
        {"OfxChangeUserEdited", "OfxTypeImageEffectInstance", "mode", kOfxStatReplyDefault, {}},
    };
    for (const Case& c : cases) {
        // Erased each round so that indices from the previous row do not carry over.
        b.host.properties().erase("StrobixTest.Changed");
        testhost::PropertySet args;
        args.setString(kOfxPropChangeReason, c.reason);
        args.setString(kOfxPropType, c.type);
        args.setString(kOfxPropName, c.name);
        EXPECT_EQ(b.call(kOfxActionInstanceChanged, &args), c.status) << c.reason << " " << c.name;
        const std::vector<int> changed = b.host.properties().has("StrobixTest.Changed")
                                             ? b.host.properties().ints("StrobixTest.Changed")
                                             : std::vector<int>{};
        EXPECT_EQ(changed, c.changed) << c.name;
    }
}

// Greying out a parameter the host would not hand over fails the change as
// it always did, but no null property set reaches the host.
TEST_F(TimeActionTest, InstanceChangedDisablesOnlyParametersTheHostHandsOver) {
    general();
    testhost::Param& mode = b.effect.params().define(kOfxParamTypeChoice, "mode");
    // Asks the effect to disable record 4, which is mode, when it changes.
    b.host.properties().setInts("StrobixTest.DisableOnChange", {4});
    testhost::PropertySet args;
    args.setString(kOfxPropChangeReason, "OfxChangeUserEdited");
    args.setString(kOfxPropType, "OfxTypeParameter");
    args.setString(kOfxPropName, "mode");
    EXPECT_EQ(b.call(kOfxActionInstanceChanged, &args), kOfxStatOK);
    EXPECT_EQ(mode.properties().getInt(kOfxParamPropEnabled), 0);

    // Re-enabled first, so an enabled value still at 1 afterwards shows that nothing was written
    // when the handle lookup failed. The reply is then kOfxStatErrBadHandle, not the injected
    // kOfxStatErrUnknown.
    mode.properties().setInt(kOfxParamPropEnabled, 1);
    b.host.failures().inject("paramGetHandle", kOfxStatErrUnknown);
    EXPECT_EQ(b.call(kOfxActionInstanceChanged, &args), kOfxStatErrBadHandle);
    EXPECT_EQ(b.host.failures().calls("paramGetHandle"), 2u);
    EXPECT_EQ(b.host.failures().misuses(), 0u);
    EXPECT_EQ(mode.properties().getInt(kOfxParamPropEnabled), 1);
}

// A time change replies default without reading the type, while a set with no reason at all is an
// error, neither OK nor default.
TEST_F(TimeActionTest, InstanceChangedReadsNothingMoreThanItNeeds) {
    testhost::PropertySet args;
    args.setString(kOfxPropChangeReason, "OfxChangeTime");
    EXPECT_EQ(b.call(kOfxActionInstanceChanged, &args), kOfxStatReplyDefault);
    EXPECT_EQ(b.host.failures().calls("propGetString", kOfxPropType), 0u);

    testhost::PropertySet empty;
    const OfxStatus status = b.call(kOfxActionInstanceChanged, &empty);
    EXPECT_NE(status, kOfxStatOK);
    EXPECT_NE(status, kOfxStatReplyDefault);
}

// Create and destroy both succeed with empty in and out sets.
TEST_F(TimeActionTest, InstanceLifeNeedsNothing) {
    EXPECT_EQ(call(kOfxActionCreateInstance), kOfxStatOK);
    EXPECT_EQ(call(kOfxActionDestroyInstance), kOfxStatOK);
}

}  // namespace

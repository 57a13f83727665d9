// The describe action through the real entry point: what the host learns of
// the plug-in, and which host failures end the action.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/ofx/OfxNames.h"
#include "support/LoadedBundle.h"

namespace {

// The fixture loads the ParamEffect bundle for each test. describe() sends the describe action
// through the bundle's entry point, and plugin() is the descriptor property set that the plug-in
// writes. Keys set on hostProps() before a call steer the test effect, as the tests below show.
struct DescribeTest : ::testing::Test {
    OfxStatus describe() { return b.call(kOfxActionDescribe); }
    testhost::PropertySet& plugin() { return b.effect.properties(); }
    testhost::PropertySet& hostProps() { return b.host.properties(); }

    support::LoadedBundle b{"ParamEffect"};
};

// The labels, description and grouping come from the effect, while the version label comes from
// the host key set first. Full render thread safety, no host frame threading and no temporal or
// OpenGL properties are what the effect sends when nothing more is asked.
TEST_F(DescribeTest, SetsThePluginsOwnProperties) {
    hostProps().setString("StrobixTest.VersionLabel", "1.0");
    ASSERT_EQ(describe(), kOfxStatOK);
    auto& p = plugin();
    EXPECT_EQ(p.getString(kOfxPropLabel), "Stub");
    EXPECT_EQ(p.getString(kOfxPropShortLabel), "Stub");
    EXPECT_EQ(p.getString(kOfxPropLongLabel), "Stub");
    EXPECT_EQ(p.getString(kOfxPropPluginDescription), "Test effect");
    EXPECT_EQ(p.getString(kOfxImageEffectPluginPropGrouping), "Zentrolux");
    EXPECT_EQ(p.getString(kOfxPropVersionLabel), "1.0");
    EXPECT_EQ(p.getInt(kOfxImageEffectPluginPropFieldRenderTwiceAlways), 1);
    EXPECT_EQ(p.getInt(kOfxImageEffectPropMultipleClipDepths), 1);
    EXPECT_EQ(p.strings(kOfxImageEffectPropSupportedPixelDepths),
              (std::vector<std::string>{"OfxBitDepthByte", "OfxBitDepthShort", "OfxBitDepthFloat"}));
    EXPECT_EQ(p.strings(kOfxImageEffectPropSupportedContexts),
              (std::vector<std::string>{"OfxImageEffectContextFilter", "OfxImageEffectContextGeneral"}));
    EXPECT_EQ(p.getString(kOfxImageEffectPluginRenderThreadSafety), "OfxImageEffectRenderFullySafe");
    EXPECT_EQ(p.getInt(kOfxImageEffectPluginPropHostFrameThreading), 0);
    EXPECT_FALSE(p.has(kOfxImageEffectPropTemporalClipAccess));
    EXPECT_FALSE(p.has(kOfxImageEffectPropOpenGLRenderSupported));
    EXPECT_FALSE(p.has(kOfxOpenGLPropPixelDepth));
}

// Trailing zeros are dropped before the version is sent. {1,0,0,0} sends {1} and {0,0,7,0} sends
// {0,0,7}. The inner zero of {1,2,0,3} is kept, and all zeros sends nothing.
TEST_F(DescribeTest, SendsTheVersionUpToItsLastNonZeroNumber) {
    struct Case {
        std::vector<int> version;
        std::vector<int> sent;  // empty: not set
    };
    const Case cases[] = {{{1, 0, 0, 0}, {1}}, {{1, 2, 0, 3}, {1, 2, 0, 3}}, {{0, 0, 0, 0}, {}}, {{0, 0, 7, 0}, {0, 0, 7}}};
    for (const Case& c : cases) {
        // The descriptor persists across cases, so the version is erased each time. Otherwise the
        // all-zero case could not be seen to set nothing instead of keeping the previous value.
        plugin().erase(kOfxPropVersion);
        hostProps().setInts("StrobixTest.Version", c.version);
        ASSERT_EQ(describe(), kOfxStatOK);
        if (c.sent.empty())
            EXPECT_FALSE(plugin().has(kOfxPropVersion));
        else
            EXPECT_EQ(plugin().ints(kOfxPropVersion), c.sent);
    }
}

TEST_F(DescribeTest, WithoutAVersionLabelNoneIsSent) {
    ASSERT_EQ(describe(), kOfxStatOK);
    EXPECT_FALSE(plugin().has(kOfxPropVersionLabel));
}

// A DeepColour value of 0 narrows the pixel depths to bytes alone, dropping short and float.
TEST_F(DescribeTest, WithoutDeepColourOnlyBytesAreOffered) {
    hostProps().setInt("StrobixTest.DeepColour", 0);
    ASSERT_EQ(describe(), kOfxStatOK);
    EXPECT_EQ(plugin().strings(kOfxImageEffectPropSupportedPixelDepths), std::vector<std::string>{"OfxBitDepthByte"});
}

// Temporal access stays unset by default, as the first test shows, and is sent as 1 only when the
// effect asks.
TEST_F(DescribeTest, AsksForTemporalAccessOnlyWhenTheEffectWantsIt) {
    hostProps().setInt("StrobixTest.Temporal", 1);
    ASSERT_EQ(describe(), kOfxStatOK);
    EXPECT_EQ(plugin().getInt(kOfxImageEffectPropTemporalClipAccess), 1);
}

// Three conditions are tried in turn. The first describe has only the host saying "true". The
// second adds the effect's wish and the offered suite. The third turns the host to "false".
TEST_F(DescribeTest, OffersOpenGLOnlyWithTheSuiteTheEffectAndTheHostAllAgreeing) {
    hostProps().setString(kOfxImageEffectPropOpenGLRenderSupported, "true");
    // The host says yes, but an effect that never fetched the suite offers nothing.
    ASSERT_EQ(describe(), kOfxStatOK);
    EXPECT_FALSE(plugin().has(kOfxImageEffectPropOpenGLRenderSupported));

    // The effect's wish and the host's offer of the suite are both added before the second
    // describe, so all three conditions now hold.
    hostProps().setInt("StrobixTest.OpenGL", 1);
    b.host.offer("OfxImageEffectOpenGLRenderSuite");
    ASSERT_EQ(describe(), kOfxStatOK);
    EXPECT_EQ(plugin().getString(kOfxImageEffectPropOpenGLRenderSupported), "true");
    // The OpenGL depths include half, unlike the three depths offered for ordinary rendering.
    EXPECT_EQ(plugin().strings(kOfxOpenGLPropPixelDepth),
              (std::vector<std::string>{"OfxBitDepthByte", "OfxBitDepthShort", "OfxBitDepthHalf", "OfxBitDepthFloat"}));

    // Both properties are erased so the third describe, with the host saying "false", can be seen
    // to leave them unset rather than keep the values from the second.
    plugin().erase(kOfxImageEffectPropOpenGLRenderSupported);
    plugin().erase(kOfxOpenGLPropPixelDepth);
    hostProps().setString(kOfxImageEffectPropOpenGLRenderSupported, "false");
    ASSERT_EQ(describe(), kOfxStatOK);
    EXPECT_FALSE(plugin().has(kOfxImageEffectPropOpenGLRenderSupported));
}

// Only a failing getPropertySet ends describe, and the host's status is passed through. A failing
// set of one property, whether the label, the pixel depths or the version, is skipped, and later
// properties such as thread safety are still set.
TEST_F(DescribeTest, OnlyAnUnreadablePropertySetEndsTheAction) {
    b.host.failures().inject("getPropertySet", kOfxStatErrBadHandle);
    EXPECT_EQ(describe(), kOfxStatErrBadHandle);
    b.host.failures().clear();

    for (const char* property : {kOfxPropLabel, kOfxImageEffectPropSupportedPixelDepths, kOfxPropVersion}) {
        b.host.failures().clear();
        // Both the string setter and the int-array setter are armed for the named property,
        // because the loop's properties mix both kinds.
        b.host.failures().inject("propSetString", kOfxStatErrUnknown, 1, property);
        b.host.failures().inject("propSetIntN", kOfxStatErrUnknown, 1, property);
        // A non-zero version is set so the version property is actually written and its injected
        // failure can fire.
        hostProps().setInts("StrobixTest.Version", {1, 2});
        EXPECT_EQ(describe(), kOfxStatOK) << property;
        EXPECT_EQ(plugin().getString(kOfxImageEffectPluginRenderThreadSafety), "OfxImageEffectRenderFullySafe");
    }
}

}  // namespace

/*
 * Tests TestHost's image effect suite against a single effect created in the filter context:
 * defining clips and looking them up by name, identity between suite handles and the host's own
 * property and parameter sets, the region of definition read from a clip property, and the abort
 * answer the test controls. The fixture members initialise in declaration order: host, then the
 * suite, then the effect, then its handle.
 */
#include <gtest/gtest.h>

#include "host/ofx/OfxNames.h"
#include "host/ofx/OfxSuites.h"
#include "tests/testhost/Fetch.h"

using testhost::TestHost;

namespace {

class ImageEffectSuite : public ::testing::Test {
protected:
    TestHost host;
    const OfxImageEffectSuiteV1& fx = fetch<OfxImageEffectSuiteV1>(host, kOfxImageEffectSuite);
    testhost::Effect& effect = host.createEffect(kOfxImageEffectContextFilter);
    OfxImageEffectHandle h = effect.handle();
};

TEST_F(ImageEffectSuite, DefinesAndFindsClipsByName) {
    OfxPropertySetHandle props = nullptr;
    EXPECT_EQ(effect.properties().getString(kOfxImageEffectPropContext), kOfxImageEffectContextFilter);
    ASSERT_EQ(fx.clipDefine(h, "Source", &props), kOfxStatOK);
    // clipDefine hands back the clip's own property set, the same handle the host's Clip object
    // exposes.
    EXPECT_EQ(props, effect.clip("Source")->properties().handle());

    OfxImageClipHandle clip = nullptr;
    OfxPropertySetHandle found = nullptr;
    ASSERT_EQ(fx.clipGetHandle(h, "Source", &clip, &found), kOfxStatOK);
    EXPECT_EQ(found, props);
    // A null property-set out pointer is accepted when only the clip handle is wanted.
    ASSERT_EQ(fx.clipGetHandle(h, "Source", &clip, nullptr), kOfxStatOK);
    OfxPropertySetHandle viaClip = nullptr;
    ASSERT_EQ(fx.clipGetPropertySet(clip, &viaClip), kOfxStatOK);
    EXPECT_EQ(viaClip, props);
    // A name that was never defined gives kOfxStatFailed.
    EXPECT_EQ(fx.clipGetHandle(h, "Output", &clip, nullptr), kOfxStatFailed);

    OfxPropertySetHandle effectProps = nullptr;
    ASSERT_EQ(fx.getPropertySet(h, &effectProps), kOfxStatOK);
    EXPECT_EQ(effectProps, effect.properties().handle());
    OfxParamSetHandle params = nullptr;
    ASSERT_EQ(fx.getParamSet(h, &params), kOfxStatOK);
    EXPECT_EQ(params, effect.params().handle());
    int junk = 0;
    // A pointer that the host never issued as an effect handle is refused with
    // kOfxStatErrBadHandle.
    EXPECT_EQ(fx.getPropertySet(reinterpret_cast<OfxImageEffectHandle>(&junk), &effectProps),
              kOfxStatErrBadHandle);
}

TEST_F(ImageEffectSuite, RegionOfDefinitionComesFromTheClipsProperty) {
    testhost::Clip& source = effect.defineClip("Source");
    OfxRectD rod{};
    // Until the clip carries kOfxImageEffectPropRegionOfDefinition, the call fails. After that the
    // four doubles come back as x1, y1, x2, y2.
    EXPECT_EQ(fx.clipGetRegionOfDefinition(source.handle(), 0, &rod), kOfxStatFailed);
    source.properties().setDoubles(kOfxImageEffectPropRegionOfDefinition, {-1, 2, 30, 40});
    ASSERT_EQ(fx.clipGetRegionOfDefinition(source.handle(), 0, &rod), kOfxStatOK);
    EXPECT_EQ(rod.x1, -1);
    EXPECT_EQ(rod.y1, 2);
    EXPECT_EQ(rod.x2, 30);
    EXPECT_EQ(rod.y2, 40);
}

TEST_F(ImageEffectSuite, AbortAnswersWhatTheTestSays) {
    EXPECT_EQ(fx.abort(h), 0);
    host.setAbort(1);
    EXPECT_EQ(fx.abort(h), 1);
    host.setAbort(0);
    // The injected value 1 takes over from the 2nd call, so the first call still returns the real
    // 0.
    host.failures().inject("abort", 1, 2);
    EXPECT_EQ(fx.abort(h), 0);
    EXPECT_EQ(fx.abort(h), 1);
}

}  // namespace

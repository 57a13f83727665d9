// The real bundle's render before the flash exists: the frame is refused and
// every host image goes back.
#include <gtest/gtest.h>

#include "host/ofx/OfxNames.h"
#include "support/LoadedBundle.h"
#include "tools/testhost/Frame.h"

namespace {

TEST(QuirkRender, RefusesTheFrameAndReleasesTheImages) {
    support::LoadedBundle b{"Strobix"};
    for (const char* name : {"Source", "Output"}) {
        testhost::Clip& clip = b.effect.defineClip(name);
        clip.properties().setDoubles(kOfxImageEffectPropRegionOfDefinition, {0, 0, 16, 16});
        clip.setFrame({0, 0, 16, 16}).fill(0x5A);
    }
    testhost::PropertySet in;
    in.setDouble(kOfxPropTime, 0.0);
    in.setInts(kOfxImageEffectPropRenderWindow, {0, 0, 16, 16});
    EXPECT_EQ(b.call(kOfxImageEffectActionRender, &in), kOfxStatErrUnsupported);
    EXPECT_EQ(b.host.images().fetches().size(), 2u);
    EXPECT_EQ(b.host.images().liveImages(), 0u);
    EXPECT_EQ(b.host.memory().liveBlocks(), 0u);
}

}  // namespace

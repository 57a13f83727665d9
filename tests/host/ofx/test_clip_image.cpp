// Fetching one clip image: clipping to the clip's region, what is asked of
// the host, images without pixels and textures.
#include <gtest/gtest.h>

#include "host/ofx/ClipImage.h"
#include "host/ofx/ImageLayer.h"
#include "host/ofx/OfxNames.h"
#include "support/StubEffect.h"
#include "tools/testhost/Frame.h"
#include "tools/testhost/TestHost.h"

namespace {

using ZQ::Host::OFX::ClipImage;
using ZQ::Host::OFX::ImageLayer;
using Rect = ZQ::Image::Rect;

// Tests ClipImage::fetch against a test host whose Source clip holds a 64 by 48 patterned frame
// but declares a region of definition from x 20.5 to 40 and y 0 to 10. The fixture attaches a stub
// effect adaptor to the host and points the image at it, and each test must attach before it
// fetches, because the image reaches the host only through that adaptor. Tests then check the
// status, the image pointer and what the host recorded: the regions asked for, the calls made and
// the images still live. Failures are injected by the name of the suite function.
struct ClipImageTest : ::testing::Test {
    ClipImageTest() {
        clip.properties().setDoubles(kOfxImageEffectPropRegionOfDefinition, {20.5, 0, 40, 10});
        clip.setFrame({0, 0, 64, 48}).fillPattern();
        // The time matches the 2.0 that fetch passes below.
        in.setDouble(kOfxPropTime, 2.0);
    }
    void attach() {
        adaptor.attach(host.ofxHost(), effect.handle(), in.handle(), nullptr);
        image.host = &adaptor;
    }
    ClipImage fetch(const Rect* region, bool clipToRegion) {
        // Returns a copy so a test can read its status, while the member keeps the fetched image
        // that release later gives back.
        image.fetch(clip.handle(), false, false, region, clipToRegion, 2.0);
        return image;
    }

    testhost::TestHost host;
    testhost::Effect& effect = host.createEffect("OfxImageEffectContextFilter");
    testhost::Clip& clip = effect.defineClip("Source");
    testhost::PropertySet in;
    support::StubEffect adaptor;
    ClipImage image;
};

struct MissCase {
    const char* name;
    bool clipToRegion;
};

TEST_F(ClipImageTest, RegionMissingTheClipAsksForNoImage) {
    attach();
    for (const MissCase& c : {MissCase{"clipped", true}, MissCase{"whole image", false}}) {
        SCOPED_TRACE(c.name);
        const Rect region{0, 0, 10, 10};  // the clip starts at 20.5, so at 20 in whole pixels
        // The region lies wholly left of x 20, so the fetch fails before clipGetImage is called,
        // whether or not it clips to the region.
        EXPECT_EQ(fetch(&region, c.clipToRegion).status, kOfxStatFailed);
        EXPECT_EQ(image.image, nullptr);
        EXPECT_EQ(host.failures().calls("clipGetImage"), 0u);
    }
}

TEST_F(ClipImageTest, RegionIsClippedToTheWidenedRegionOfDefinitionBeforeAsking) {
    // Widened outward to whole pixels this becomes 0, 0, 40, 10. Intersected with the region -10,
    // 2, 100, 100 it gives the 0, 2, 40, 10 checked below.
    clip.properties().setDoubles(kOfxImageEffectPropRegionOfDefinition, {0.5, 0.5, 39.5, 9.5});
    attach();
    const Rect region{-10, 2, 100, 100};
    ASSERT_EQ(fetch(&region, true).status, kOfxStatOK);
    ASSERT_EQ(host.images().fetches().size(), 1u);
    const OfxRectD asked = host.images().fetches()[0].region;
    EXPECT_EQ(asked.x1, 0);
    EXPECT_EQ(asked.y1, 2);
    EXPECT_EQ(asked.x2, 40);
    EXPECT_EQ(asked.y2, 10);
    // Each fetch is released so that no live image remains at the end.
    image.release();

    // Without clipping to the region the whole image is asked for.
    ASSERT_EQ(fetch(&region, false).status, kOfxStatOK);
    EXPECT_FALSE(host.images().fetches().back().hasRegion);
    image.release();
    EXPECT_EQ(host.images().liveImages(), 0u);
}

TEST_F(ClipImageTest, RegionFailureEndsTheFetchUnlessTolerated) {
    attach();
    const Rect region{0, 0, 30, 30};
    host.failures().inject("clipGetRegionOfDefinition", kOfxStatErrBadHandle);
    // The host's status ends the fetch as it is, and no image is asked for.
    EXPECT_EQ(fetch(&region, true).status, kOfxStatErrBadHandle);
    EXPECT_EQ(host.failures().calls("clipGetImage"), 0u);

    // Status 5: the region itself stands in for the clip's.
    host.failures().clear();
    host.failures().inject("clipGetRegionOfDefinition", kOfxStatErrUnsupported);
    ASSERT_EQ(fetch(&region, true).status, kOfxStatOK);
    EXPECT_EQ(host.images().fetches().back().region.x2, 30);
    image.release();
}

TEST_F(ClipImageTest, ImageWithoutPixelsIsGivenBackAtOnce) {
    // This layout makes the host hand out an image without pixel data; fetch gives it back at
    // once, so none stays live and a layer built from it has null data.
    clip.setFrame({0, 0, 64, 48}, {}, testhost::FrameLayout{false, 0, 0, true});
    attach();
    EXPECT_EQ(fetch(nullptr, false).status, kOfxStatOK);
    EXPECT_EQ(image.image, nullptr);
    EXPECT_EQ(host.images().liveImages(), 0u);
    ImageLayer layer(&adaptor, &image);
    EXPECT_EQ(layer.data, nullptr);
}

TEST_F(ClipImageTest, FailingFetchKeepsItsStatusAndNoImage) {
    attach();
    host.failures().inject("clipGetImage", kOfxStatErrMemory);
    EXPECT_EQ(fetch(nullptr, false).status, kOfxStatErrMemory);
    EXPECT_EQ(image.image, nullptr);
}

TEST_F(ClipImageTest, TexturesWhenTheHostEnablesOpenGL) {
    // The suite offered, the host's support property and the render's enabled flag together let
    // the fetch return a texture.
    host.offer(kOfxImageEffectOpenGLRenderSuite);
    host.properties().setString(kOfxImageEffectPropOpenGLRenderSupported, "true");
    in.setInt(kOfxImageEffectPropOpenGLEnabled, 1);
    struct GL : support::StubEffect {
        // Makes attach look up the OpenGL render suite, which the assertion below requires.
        bool wantsOpenGLSuite() override { return true; }
    } gl;
    gl.attach(host.ofxHost(), effect.handle(), in.handle(), nullptr);
    ASSERT_NE(gl.openGLRenderSuite, nullptr);
    image.host = &gl;

    image.fetch(clip.handle(), false, false, nullptr, false, 2.0);
    ASSERT_EQ(image.status, kOfxStatOK);
    EXPECT_TRUE(image.isTexture);
    {
        ImageLayer layer(&gl, &image);
        // A texture layer carries a texture index in place of pixel data.
        EXPECT_NE(layer.textureIndex, 0);
        EXPECT_EQ(layer.data, nullptr);
    }
    image.release();
    EXPECT_EQ(host.images().liveImages(), 0u);
    EXPECT_EQ(host.images().misuses(), 0u);

    // Forcing the CPU fetches pixels even so.
    image.fetch(clip.handle(), true, false, nullptr, false, 2.0);
    EXPECT_FALSE(image.isTexture);
    EXPECT_NE(image.image, nullptr);
    image.release();
    EXPECT_EQ(host.images().liveImages(), 0u);
}

}  // namespace

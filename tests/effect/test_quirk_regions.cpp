// The flash effect's identity and region-of-interest answers through the
// real bundle: both come from the same frame graph as the render, so they
// follow the flash pattern, the parameters and the render scale.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "effect/QuirkBundle.h"

namespace {

using Doubles = std::vector<double>;

struct QuirkRegionTest : ::testing::Test, support::QuirkBundle {
    QuirkRegionTest() {
        testhost::Clip& source = b.effect.defineClip("Source");
        source.properties().setDoubles(kOfxImageEffectPropRegionOfDefinition, {0, 0, 1920, 1080});
        source.properties().setInt(kOfxImageClipPropConnected, 1);
        in.setInts(kOfxImageEffectPropRenderWindow, {0, 0, 100, 100});
    }
    void frame(double time, double scale = 1.0) {
        in.setDouble(kOfxPropTime, time);
        in.setDoubles(kOfxImageEffectPropRenderScale, {scale, scale});
    }
    Doubles regionOfInterest(const Doubles& outputRect) {
        in.setDoubles(kOfxImageEffectPropRegionOfInterest, outputRect);
        testhost::PropertySet out;
        EXPECT_EQ(b.call(kOfxImageEffectActionGetRegionsOfInterest, &in, &out), kOfxStatOK);
        return out.doubles("OfxImageClipPropRoI_Source");
    }
    // The identity action's answer: "Source", or "" for the default reply.
    std::string identity() {
        testhost::PropertySet out;
        const OfxStatus status = b.call(kOfxImageEffectActionIsIdentity, &in, &out);
        if (status == kOfxStatReplyDefault) return "";
        EXPECT_EQ(status, kOfxStatOK);
        return out.has(kOfxPropName) ? out.getString(kOfxPropName) : "?";
    }

    testhost::PropertySet in;
};

struct RegionCase {
    const char* name;
    bool unmasked, increase;
    double time, scale;
    Doubles output, roi;
    const char* identity;
};

TEST_F(QuirkRegionTest, AnswersFollowTheFrameAndTheParameters) {
    const Doubles corner = {0, 0, 100, 100}, middle = {500, 500, 600, 600}, onePixel = {0, 0, 1, 1};
    const RegionCase cases[] = {
        // The blur's reach, ceilf(3.5 sigma), around the output, within the Source.
        {"masked", false, false, 0, 1, corner, {0, 0, 205, 205}, ""},
        {"masked, increase quirky", false, true, 0, 1, corner, {0, 0, 153, 153}, ""},
        {"masked, half scale", false, false, 0, 0.5, corner, {0, 0, 153, 153}, ""},
        {"masked, half scale, increase quirky", false, true, 0, 0.5, corner, {0, 0, 127, 127}, ""},
        {"masked, every side", false, false, 0, 1, middle, {395, 395, 705, 705}, ""},
        {"masked, off a flash", false, false, 2, 1, middle, {395, 395, 705, 705}, ""},
        // The action asks for one pixel of the Source when the effect needs none.
        {"masked, empty output", false, false, 0, 1, {550, 550, 550, 600}, onePixel, ""},
        {"unmasked flash", true, false, 0, 1, middle, middle, "Source"},
        {"unmasked flash, second frame", true, false, 1, 1, middle, middle, "Source"},
        {"unmasked off a flash", true, false, 3, 1, middle, onePixel, ""},
        {"unmasked before time 0", true, false, -1, 1, middle, onePixel, ""},
        {"unmasked flash, empty output", true, false, 0, 1, {550, 550, 550, 600}, onePixel, "Source"},
    };
    for (const RegionCase& c : cases) {
        SCOPED_TRACE(c.name);
        set("unmasked", c.unmasked);
        set("increaseQuirky", c.increase);
        frame(c.time, c.scale);
        EXPECT_EQ(regionOfInterest(c.output), c.roi);
        EXPECT_EQ(identity(), c.identity);
    }
}

TEST_F(QuirkRegionTest, TheFlashPatternFollowsQuirkTime) {
    set("unmasked", 1);
    set("quirkTime", 1.0);  // windows at 0, 3, 6
    const struct { double time; const char* identity; } frames[] = {
        {0, "Source"}, {2, ""}, {3, "Source"}, {4, "Source"}, {5, ""}, {6, "Source"}, {8, ""}};
    for (const auto& f : frames) {
        frame(f.time);
        EXPECT_EQ(identity(), f.identity) << f.time;
    }
}

}  // namespace

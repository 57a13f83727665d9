// The blend filter rendered through the bundle's render entry point: the
// graph test effect blends the Source with a reddened copy of itself.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/ofx/OfxNames.h"
#include "support/LoadedBundle.h"
#include "tests/image/blend/BlendTestSupport.h"
#include "tools/testhost/Frame.h"

namespace {

using blendtest::BlendMode;
using blendtest::Px;

// The OFX depth name requested from the host, and the bit count that picks the channel type for
// checking.
struct Depth {
    const char* name;
    const char* ofx;
    int bits;
};
const Depth kDepths[] = {{"8-bit", kOfxBitDepthByte, 8}, {"16-bit", kOfxBitDepthShort, 16},
                         {"float", kOfxBitDepthFloat, 32}};

struct BlendGraphRender : ::testing::Test {
    BlendGraphRender() {
        for (testhost::Clip* clip : {&source, &output}) {
            // Both clips cover 40 by 36 pixels.
            clip->properties().setDoubles(kOfxImageEffectPropRegionOfDefinition, {0, 0, 40, 36});
            clip->properties().setInt(kOfxImageClipPropConnected, 1);
        }
        in.setDouble(kOfxPropTime, 1.0);
        // The render window leaves 4 columns on the left and right and 2 rows at the top and
        // bottom outside it.
        in.setInts(kOfxImageEffectPropRenderWindow, {4, 2, 36, 34});
        in.setDoubles(kOfxImageEffectPropRenderScale, {1.0, 1.0});
        // The host reports three CPUs to the effect.
        b.host.threading().setNumCPUs(3);
    }
    OfxStatus render(const Depth& depth, const std::string& graph) {
        testhost::ImageFormat format;
        format.depth = depth.ofx;
        source.setFrame({0, 0, 40, 36}, format, testhost::FrameLayout{true, 3, 5, false}).fillPattern();
        // The output is pre-filled with 0xAB so pixels outside the window show whether the effect
        // left the host's bytes alone.
        output.setFrame({0, 0, 40, 36}, format, testhost::FrameLayout{false, 1, 0, false}).fill(0xAB);
        // The effect reads the graph text from this host property.
        b.host.properties().setString("StrobixTest.Graph", graph);
        return b.call(kOfxImageEffectActionRender, &in, &out);
    }

    // Inside the window the blend of the Source pixel over its reddened self
    // by the portable kernel, within one unit (the SIMD builds round half to
    // even); outside it the host's bytes.
    template <class T>
    void expectBlend(BlendMode mode, float op) {
        // Frame time 1.0 matches the render time set in the constructor.
        testhost::Frame& from = *source.frame(1.0);
        testhost::Frame& to = *output.frame(1.0);
        int mismatches = 0;
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 40; ++x) {
                Px<T> got;
                std::memcpy(got.data(), to.pixel(x, y), sizeof got);
                bool same = true;
                if (x >= 4 && x < 36 && y >= 2 && y < 34) {
                    Px<T> bottom;
                    std::memcpy(bottom.data(), from.pixel(x, y), sizeof bottom);
                    Px<T> top = bottom;
                    // Raises the top's red by 10 units: by 10/255 in float, and with saturation at
                    // the type's maximum otherwise, so 250 becomes 255 at 8 bits.
                    if constexpr (sizeof(T) == 4)
                        top[0] = float(top[0] + 10.0 / 255.0);
                    else
                        top[0] = T(std::min<int>(top[0] + 10, T(~T(0))));
                    const Px<T> want = blendtest::blendOne<T>(mode, bottom, top, op);
                    // Float channels may differ by 1e-6 of max(1, |want|); integer channels by one
                    // stored unit.
                    for (int c = 0; c < 4; ++c)
                        same = same && std::fabs(double(got[c]) - double(want[c])) <=
                                           (sizeof(T) == 4 ? 1e-6 * std::max(1.0, std::fabs(double(want[c]))) : 1.0);
                } else {
                    const std::vector<unsigned char> host(sizeof got, 0xAB);
                    same = std::memcmp(got.data(), host.data(), sizeof got) == 0;
                }
                // Only the first three mismatches are reported; the total is checked afterwards.
                if (!same && ++mismatches <= 3) ADD_FAILURE() << "pixel " << x << "," << y;
            }
        EXPECT_EQ(mismatches, 0);
    }

    support::LoadedBundle b{"GraphEffect"};
    testhost::Clip& source = b.effect.defineClip("Source");
    testhost::Clip& output = b.effect.defineClip("Output");
    testhost::PropertySet in, out;
};

// The cases include op 0 and BlendMode(1000), a value outside the named modes, which must also
// render and match the portable result.
TEST_F(BlendGraphRender, EachModeDrawsItsKernelsPixelsAtEveryDepth) {
    const struct {
        BlendMode mode;
        float op;
    } cases[] = {
        {BlendMode::LumaMask, 1.0f},         {BlendMode::LumaMask, 0.5f},      {BlendMode::LumaMask, 0.0f},
        {BlendMode::Normal, 0.5f},           {BlendMode::NormalSwapped, 0.75f}, {BlendMode(1000), 0.5f},
        {BlendMode::AlphaMask, 0.5f},        {BlendMode::InverseLumaMask, 0.25f}, {BlendMode::AddAlpha, 0.5f},
        {BlendMode::PremultipliedOver, 1.0f},
    };
    for (const Depth& d : kDepths)
        for (const auto& c : cases) {
            // For Normal at 0.5 this gives "blend(layer, red(layer), " followed by the mode as an
            // integer and then "0.500000)", the fixed six-decimal text of std::to_string.
            const std::string graph =
                "blend(layer, red(layer), " + std::to_string(int(c.mode)) + ", " + std::to_string(c.op) + ")";
            SCOPED_TRACE(std::string(d.name) + " " + graph);
            ASSERT_EQ(render(d, graph), kOfxStatOK);
            if (d.bits == 8) expectBlend<uint8_t>(c.mode, c.op);
            if (d.bits == 16) expectBlend<uint16_t>(c.mode, c.op);
            if (d.bits == 32) expectBlend<float>(c.mode, c.op);
            // After every render no image or memory block may remain live.
            EXPECT_EQ(b.host.images().liveImages(), 0u);
            EXPECT_EQ(b.host.memory().liveBlocks(), 0u);
        }
}

TEST_F(BlendGraphRender, AWordWithoutTwoInputsAndTwoSettingsIsAFormatError) {
    // In order: a missing setting, a number in the second input's place, a fractional mode, and a
    // mode far beyond int range.
    for (const char* graph : {"blend(layer, layer, 31)", "blend(layer, 31, 1)", "blend(layer, layer, 31.5, 1)",
                              "blend(layer, layer, 1e12, 1)"})
        EXPECT_EQ(render(kDepths[0], graph), kOfxStatErrFormat) << graph;
}

}  // namespace

// The HSV filter rendered through the bundle's render entry point: the graph
// test effect builds hsv(layer, ...) over the host's Source and evaluates it
// into the host's Output, at 8, 16 and 32 bits, in every kernel build.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/ofx/OfxNames.h"
#include "support/LoadedBundle.h"
#include "tests/image/colour/HsvTestModel.h"
#include "tools/testhost/Frame.h"

namespace {

using namespace hsvtest;

struct Depth {
    const char* ofx;
    int bits;
    int pixelBytes() const { return bits / 2; }
};
const Depth kDepths[] = {{kOfxBitDepthByte, 8}, {kOfxBitDepthShort, 16}, {kOfxBitDepthFloat, 32}};


// One loaded graph effect with a Source and an Output of one depth.
struct Scene {
    // Both clips get the same 64x48 region of definition and are marked connected. The render time
    // of 3.0 is the time expectRendered later uses to fetch both frames. The render window is read
    // from the `window` member, which is already set when this body runs.
    explicit Scene(const Depth& depth) {
        for (testhost::Clip* clip : {&source, &output}) {
            clip->properties().setDoubles(kOfxImageEffectPropRegionOfDefinition, {0, 0, 64, 48});
            clip->properties().setInt(kOfxImageClipPropConnected, 1);
        }
        source.setCropToRegion(true);
        in.setDouble(kOfxPropTime, 3.0);
        in.setInts(kOfxImageEffectPropRenderWindow, {window.x1, window.y1, window.x2, window.y2});
        in.setDoubles(kOfxImageEffectPropRenderScale, {1.0, 1.0});
        // The host reports a single CPU for every render this scene makes.
        b.host.threading().setNumCPUs(1);
        testhost::ImageFormat format;
        format.depth = depth.ofx;
        format.premultiplication = kOfxImageAlphaUnPremultiplied;
        testhost::FrameLayout outLayout;
        // Output rows start 4 bytes past a 16-byte boundary and carry 12 bytes of padding, so a
        // row's first pixel need not sit on an aligned address.
        outLayout.misalign = 4;  // rows start off a 16-byte boundary
        outLayout.padding = 12;
        source.setFrame({0, 0, 64, 48}, format);
        // The 0xAB fill marks output bytes the render must not touch; expectRendered expects 0xAB
        // on every pixel outside the window.
        output.setFrame({0, 0, 64, 48}, format, outLayout).fill(0xAB);
    }

    // Passes the graph expression to the effect through a host string property, then runs the
    // render action with the scene's in/out property sets and returns the action's status
    // unchanged.
    OfxStatus render(const std::string& graph) {
        b.host.properties().setString("StrobixTest.Graph", graph);
        return b.call(kOfxImageEffectActionRender, &in, &out);
    }

    // Builds a view whose origin is the pixel at the bounds' top-left corner and whose stride is
    // the frame's row stride, so a window can be viewed inside a larger frame.
    static ImageView viewOf(testhost::Frame& frame, const Rect& bounds) {
        return ImageView{bounds, frame.pixel(bounds.x1, bounds.y1), frame.rowBytes()};
    }

    // Declaration order matters: `source` and `output` are defined through `b.effect`, so `b` must
    // come first, and `window` must be set before the constructor body reads it.
    support::LoadedBundle b{"GraphEffect"};
    testhost::Clip& source = b.effect.defineClip("Source");
    testhost::Clip& output = b.effect.defineClip("Output");
    testhost::PropertySet in, out;
    // The window covers x 8..56 and y 4..40, a 48x36 region inside the 64x48 frame.
    Rect window{8, 4, 56, 40};
};

// Returns full scale for the channel type. For integers, ~T(0) gives every bit set: 255 for
// uint8_t and 65535 for uint16_t. Float uses 1.0.
template <class T>
T white() {
    if constexpr (std::is_same_v<T, float>)
        return 1.0f;
    else
        return T(~T(0));
}

// Random pixels with channel ties, greys and whites among them.
template <class T>
void fillSource(testhost::Frame& frame) {
    // The fixed seed makes the source identical for every build, op and depth.
    std::mt19937 random(11);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            T px[4];
            for (T& c : px) {
                if constexpr (std::is_same_v<T, float>)
                    c = std::uniform_real_distribution<float>(-0.25f, 1.5f)(random);
                else
                    c = T(random());
            }
            // About one pixel in five is made grey by copying channel 2 into channels 0 and 1.
            // About one in seven is then forced to white, which can overwrite a grey.
            if (random() % 5 == 0) px[0] = px[1] = px[2];
            if (random() % 7 == 0) px[0] = px[1] = px[2] = white<T>();
            // Each pixel is four contiguous channels of T, which is exactly what the memcpy of px
            // writes.
            std::memcpy(frame.pixel(x, y), px, sizeof px);
        }
}

// Renders one op at one depth, computes the expected window with the HSV model for this build, and
// checks every pixel of the 64x48 output: rendered values inside the window, the untouched 0xAB
// fill outside it.
template <class T>
void expectRendered(const BuildInfo& b, const Depth& depth, const HsvccOp& op) {
    Scene scene(depth);
    testhost::Frame& from = *scene.source.frame(3.0);
    testhost::Frame& to = *scene.output.frame(3.0);
    fillSource<T>(from);
    // std::to_string prints six decimals, so 0.3f becomes "0.300000" in the graph string. The
    // model, however, receives op itself.
    const std::string graph = "hsv(layer, " + std::to_string(op.hueShift) + ", " +
                              std::to_string(op.saturation) + ", " + std::to_string(op.value) + ")";
    ASSERT_EQ(scene.render(graph), kOfxStatOK);

    // The expected buffer holds only the window's pixels, and its rows start at window row y1.
    Pixels expected(scene.window, depth.pixelBytes(), 0);
    modelRows<T>(b.build, Scene::viewOf(to, scene.window), expected.view, Scene::viewOf(from, {0, 0, 64, 48}),
                 scene.window, op);
    int mismatches = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool inside = x >= scene.window.x1 && x < scene.window.x2 && y >= scene.window.y1 &&
                                y < scene.window.y2;
            // Outside the window, every byte should still hold the 0xAB fill from the constructor.
            std::vector<unsigned char> want(size_t(depth.pixelBytes()), 0xAB);
            if (inside) {
                // Maps a frame pixel to its place in the window-only buffer. At 8 bits, pixel
                // (10,5) is row 1 and column 2 of the buffer, so it sits 8 bytes into that row.
                const unsigned char* p = expected.data() + (y - scene.window.y1) * expected.view.rowBytes +
                                         (x - scene.window.x1) * depth.pixelBytes();
                want.assign(p, p + depth.pixelBytes());
            }
            // ++mismatches runs only when the bytes differ. Every mismatch is counted, but only
            // the first three are reported by position.
            if (std::memcmp(to.pixel(x, y), want.data(), want.size()) != 0 && ++mismatches <= 3)
                ADD_FAILURE() << "pixel " << x << "," << y;
        }
    EXPECT_EQ(mismatches, 0);
}

// Pixels of the window's rows before the output is 16-byte aligned and after
// the last group of four come out truncated, the rest rounded, as each build
// rounds; the hue shift past two turns wraps differently in the two paths.
TEST(HsvRender, HsvWordRendersAsEachBuildRoundsAtEveryDepth) {
    // Each op is {hueShift, saturation, value}: the identity, a halved value, a mixed change, and
    // a hue shift of 2.25 turns that crosses two whole turns.
    const HsvccOp ops[] = {{0, 0, 1}, {0, 0, 0.5f}, {0.3f, 0.6f, 1.25f}, {2.25f, 1, 1}};
    for (const BuildInfo& b : kBuilds) {
        // The ceiling is held for the whole of this build's loop, across every op and every depth.
        support::BundleCeiling ceiling(b.name);
        for (const HsvccOp& op : ops) {
            SCOPED_TRACE(::testing::Message() << b.name << " op (" << op.hueShift << ", " << op.saturation << ", "
                                              << op.value << ")");
            {
                SCOPED_TRACE("8 bits");
                expectRendered<uint8_t>(b, kDepths[0], op);
            }
            {
                SCOPED_TRACE("16 bits");
                expectRendered<uint16_t>(b, kDepths[1], op);
            }
            {
                SCOPED_TRACE("float");
                expectRendered<float>(b, kDepths[2], op);
            }
        }
    }
}

// Two wrong argument counts, a number where the layer should be, and an extra layer argument must
// each be refused with kOfxStatErrFormat.
TEST(HsvRender, HsvWordWantsOneInputAndThreeSettings) {
    Scene scene(kDepths[0]);
    for (const char* graph :
         {"hsv(layer, 0, 0)", "hsv(layer, 0, 0, 1, 2)", "hsv(0, 0, 1)", "hsv(layer, layer, 0, 0, 1)"})
        EXPECT_EQ(scene.render(graph), kOfxStatErrFormat) << graph;
}

}  // namespace

// The blur through the real render entry point: the graph test effect's
// "blur" word over the host's Source, at every depth, with and without the
// four-channel SSE2 filter, on any number of threads.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/ofx/OfxNames.h"
#include "image/blur/BlurReference.h"
#include "support/LoadedBundle.h"
#include "support/SimdCeilings.h"
#include "tools/testhost/Frame.h"

namespace {

using Ints = std::vector<int>;

// Each depth's label for traces, the OFX depth string the host images take, and the bits the
// reference blur needs.
struct Depth {
    const char* name;
    const char* ofx;
    int bits;
};
const Depth kDepths[] = {{"8-bit", kOfxBitDepthByte, 8}, {"16-bit", kOfxBitDepthShort, 16},
                         {"float", kOfxBitDepthFloat, 32}};

struct BlurGraphRenderTest : ::testing::Test {
    // window is declared after b, but members are initialised before the constructor body runs, so
    // load already sets the render window to {8, 4, 56, 40}.
    BlurGraphRenderTest() { load(nullptr); }

    // Loads the bundle afresh under a STROBIX_SIMD value; null lets the processor decide.
    void load(const char* simd) {
        // Released first, so the earlier bundle is gone before the new one loads under the new
        // setting.
        b.reset();
        {
            // The guard lives only for this block, so the value applies just while the bundle is
            // constructed.
            const support::BundleCeiling environment(simd);
            b = std::make_unique<support::LoadedBundle>("GraphEffect");
        }
        source = &b->effect.defineClip("Source");
        output = &b->effect.defineClip("Output");
        for (testhost::Clip* clip : {source, output}) {
            // Both clips span 64 × 48 and report themselves connected, so the render has a Source
            // to fetch.
            clip->properties().setDoubles(kOfxImageEffectPropRegionOfDefinition, {0, 0, 64, 48});
            clip->properties().setInt(kOfxImageClipPropConnected, 1);
        }
        source->setCropToRegion(true);
        in.setDouble(kOfxPropTime, 3.0);
        in.setInts(kOfxImageEffectPropRenderWindow, {window.x1, window.y1, window.x2, window.y2});
        in.setDoubles(kOfxImageEffectPropRenderScale, {1.0, 1.0});
        b->host.setFreshMemory(true);
        // One CPU by default; the thread-count and out-of-memory tests raise it.
        b->host.threading().setNumCPUs(1);
    }
    void images(const Depth& depth) {
        testhost::ImageFormat format;
        format.depth = depth.ofx;
        source->setFrame({0, 0, 64, 48}, format).fillPattern();
        // The 0xAB fill makes any byte the render writes outside the window show up.
        output->setFrame({0, 0, 64, 48}, format).fill(0xAB);
    }
    // The graph travels as a host property. Clearing the image and progress logs first leaves
    // fetches() holding only this render's.
    OfxStatus render(const std::string& graph) {
        b->host.properties().setString("StrobixTest.Graph", graph);
        b->host.images().clear();
        b->host.progress().clear();
        return b->call(kOfxImageEffectActionRender, &in, &out);
    }
    // The region the first fetch asked of Source, or an empty rect if nothing was fetched or the
    // first fetch was of another clip.
    ZQ::Image::Rect sourceRegion() {
        const auto fetches = b->host.images().fetches();
        if (fetches.empty() || fetches[0].clip != "Source") return {};
        const OfxRectD& r = fetches[0].region;
        return {int(r.x1), int(r.y1), int(r.x2), int(r.y2)};
    }
    // The window's bytes, row after row.
    std::vector<unsigned char> windowBytes() {
        // 3.0 is the time the render's arguments carry.
        testhost::Frame& to = *output->frame(3.0);
        std::vector<unsigned char> bytes;
        const size_t row = size_t((window.x2 - window.x1) * to.bytesPerPixel());
        for (int y = window.y1; y < window.y2; ++y) {
            const auto* p = static_cast<const unsigned char*>(to.pixel(window.x1, y));
            bytes.insert(bytes.end(), p, p + row);
        }
        return bytes;
    }
    // The window as the blur's definition draws it from the Source that was fetched.
    std::vector<unsigned char> expectedWindow(const Depth& d, float sigmaX, float sigmaY, bool fourChannels) {
        testhost::Frame& from = *source->frame(3.0);
        const ZQ::Image::Rect region = sourceRegion();
        const blurtest::PlainImage in{region, static_cast<unsigned char*>(from.pixel(region.x1, region.y1)),
                                      from.rowBytes(), d.bits, 4};
        const int64_t row = (window.x2 - window.x1) * 4 * (d.bits / 8);
        std::vector<unsigned char> bytes(size_t(row * (window.y2 - window.y1)));
        blurtest::referenceBlur(in, {window, bytes.data(), row, d.bits, 4}, sigmaX, sigmaY, fourChannels);
        return bytes;
    }
    // Every byte of every pixel outside the window must still hold the 0xAB fill.
    bool outsideWindowUntouched() {
        testhost::Frame& to = *output->frame(3.0);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                if (x >= window.x1 && x < window.x2 && y >= window.y1 && y < window.y2) continue;
                const auto* p = static_cast<const unsigned char*>(to.pixel(x, y));
                for (int i = 0; i < to.bytesPerPixel(); ++i)
                    if (p[i] != 0xAB) return false;
            }
        return true;
    }
    // After every render, failed ones included, no images, memory blocks or image memory handles
    // may remain.
    void expectCleanHost() {
        EXPECT_EQ(b->host.images().liveImages(), 0u);
        EXPECT_EQ(b->host.memory().liveBlocks(), 0u);
        EXPECT_EQ(b->host.imageMemory().liveHandles(), 0u);
    }

    std::unique_ptr<support::LoadedBundle> b;
    testhost::Clip* source = nullptr;
    testhost::Clip* output = nullptr;
    testhost::PropertySet in, out;
    ZQ::Image::Rect window{8, 4, 56, 40};
};

TEST_F(BlurGraphRenderTest, DrawsTheBlurAtEveryDepthWithAndWithoutSse2) {
    const struct {
        const char* graph;
        float sigmaX, sigmaY;
    } cases[] = {{"blur(layer, 2.5)", 2.5f, 2.5f}, {"blur(layer, 6, 1.5)", 6, 1.5f}};
    // Each build is loaded once. fourChannels follows it, since the reference filters a whole
    // pixel per call only for the SSE2 build.
    for (const bool sse2 : {true, false}) {
        load(sse2 ? "sse2" : "portable");
        for (const Depth& d : kDepths)
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(d.name) + " " + c.graph + (sse2 ? ", SSE2" : ", portable"));
                images(d);
                ASSERT_EQ(render(c.graph), kOfxStatOK);
                EXPECT_TRUE(windowBytes() == expectedWindow(d, c.sigmaX, c.sigmaY, sse2));
                EXPECT_TRUE(outsideWindowUntouched());
                expectCleanHost();
            }
    }
}

TEST_F(BlurGraphRenderTest, AsksTheSourceForTheBlursReach) {
    images(kDepths[0]);
    ASSERT_EQ(render("blur(layer, 2, 1)"), kOfxStatOK);  // reaches 7 columns and 4 rows
    const ZQ::Image::Rect region = sourceRegion();
    // The window {8, 4, 56, 40} grown by 7 columns and 4 rows is {1, 0, 63, 44}, which fits inside
    // the 64 × 48 frame untrimmed.
    EXPECT_EQ((Ints{region.x1, region.y1, region.x2, region.y2}), (Ints{1, 0, 63, 44}));
}

TEST_F(BlurGraphRenderTest, EveryThreadCountRendersTheSameImage) {
    for (const Depth& d : kDepths) {
        std::vector<unsigned char> first;
        // One to nine CPUs, each with share 0 on a spawned thread and on the caller. All 18
        // renders per depth must match the first byte for byte.
        for (unsigned cpus = 1; cpus <= 9; ++cpus)
            for (const bool callerFirst : {false, true}) {
                SCOPED_TRACE(std::string(d.name) + ", threads " + std::to_string(cpus) +
                             (callerFirst ? ", share 0 on the caller" : ""));
                b->host.threading().setNumCPUs(cpus);
                b->host.threading().setCallerRunsIndexZero(callerFirst);
                images(d);
                ASSERT_EQ(render("blur(layer, 3.5)"), kOfxStatOK);
                if (first.empty())
                    first = windowBytes();
                else
                    EXPECT_TRUE(windowBytes() == first);
            }
    }
}

// A spawned thread that cannot have its work buffer fails the render as one
// on the calling thread would.
TEST_F(BlurGraphRenderTest, AShareOutOfMemoryFailsTheRender) {
    b->host.threading().setNumCPUs(4);
    images(kDepths[1]);
    b->host.failures().resetCounts();
    ASSERT_EQ(render("blur(layer, 3)"), kOfxStatOK);
    // Allocation 1 is the intermediate, 2 to 5 the horizontal shares and 6 to 9 the vertical ones.
    // Failing from the third hits a horizontal share's buffer, and failing from the eighth hits
    // the last two vertical shares'.
    ASSERT_EQ(b->host.failures().calls("imageMemoryAlloc"), 9u) << "the intermediate and 4 + 4 work buffers";
    for (const unsigned failFrom : {3u, 8u}) {
        SCOPED_TRACE(failFrom);
        b->host.failures().inject("imageMemoryAlloc", kOfxStatErrMemory, failFrom);
        EXPECT_EQ(render("blur(layer, 3)"), kOfxStatErrMemory);
        // Injection is cleared before the check, and the host must hold nothing left from the
        // failed render.
        b->host.failures().clear();
        expectCleanHost();
    }
}

}  // namespace

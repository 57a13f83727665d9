// The render action end to end: the copy-through test effect renders real
// host images through the bundle's entry point.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/ofx/OfxNames.h"
#include "support/LoadedBundle.h"
#include "tools/testhost/Frame.h"

namespace {

using Ints = std::vector<int>;
using testhost::FrameLayout;
using testhost::ImageFormat;

enum class Expect { Untouched, Cleared, Copied };

// Source and Output both cover {0, 0, 64, 48} and the window {8, 4, 56, 40} sits inside them with
// a margin on every side, so any write outside the window shows as changed host bytes.
struct RenderTest : ::testing::Test {
    RenderTest() {
        source.properties().setDoubles(kOfxImageEffectPropRegionOfDefinition, {0, 0, 64, 48});
        source.properties().setInt(kOfxImageClipPropConnected, 1);
        output.properties().setDoubles(kOfxImageEffectPropRegionOfDefinition, {0, 0, 64, 48});
        in.setDouble(kOfxPropTime, 3.0);
        in.setInts(kOfxImageEffectPropRenderWindow, window);
        in.setDoubles(kOfxImageEffectPropRenderScale, {1.0, 1.0});
        b.host.setFreshMemory(true);
    }
    // The output is filled with 0xAB, which expectOutput treats as the host's bytes: a pixel still
    // holding 0xAB was never written.
    void images(const ImageFormat& format = {}, FrameLayout from = {}, FrameLayout to = {}) {
        source.setFrame({0, 0, 64, 48}, format, from).fillPattern();
        output.setFrame({0, 0, 64, 48}, format, to).fill(0xAB);
    }
    void general() {
        b.effect.properties().setString(kOfxImageEffectPropContext, kOfxImageEffectContextGeneral);
    }
    OfxStatus render() { return b.call(kOfxImageEffectActionRender, &in, &out); }
    testhost::PropertySet& script() { return b.host.properties(); }
    Ints seen(const char* name) {
        const std::string full = std::string("StrobixTest.Seen.") + name;
        return script().has(full) ? script().ints(full) : Ints{};
    }
    // A stopped or skipped render leaves Finished unrecorded, which reads as false.
    bool rendered() { return !seen("Finished").empty(); }
    std::string lastMessage() {
        const auto all = b.host.messages().all();
        return all.empty() ? "" : all.back().text;
    }

    // Every image released, every block of host memory given back.
    void expectCleanHost() {
        EXPECT_EQ(b.host.images().liveImages(), 0u);
        EXPECT_EQ(b.host.images().misuses(), 0u);
        EXPECT_EQ(b.host.memory().liveBlocks(), 0u);
        EXPECT_EQ(b.host.imageMemory().liveHandles(), 0u);
    }

    // Inside the window: the Source where it exists, else zeros; outside it the
    // host's bytes. `rows` limits the copied rows to the first ones of the window.
    void expectOutput(Expect inside, Ints sourceRect = {0, 0, 64, 48}, int rows = 1 << 30) {
        // Both frames are looked up at time 3, the time the fixture puts in the input set.
        testhost::Frame& to = *output.frame(3.0);
        testhost::Frame* from = source.frame(3.0);
        if (!to.data()) return;  // a frame without pixels has nothing to look at
        const int bpp = to.bytesPerPixel();
        std::vector<unsigned char> zero(bpp, 0), host(bpp, 0xAB);
        int mismatches = 0;
        // With rows = 5, only window rows y = 4 to 8 must match the Source, and rows from y = 9 on
        // must still hold 0xAB.
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                const bool inWindow = x >= window[0] && x < window[2] && y >= window[1] && y < window[3];
                const void* want = host.data();
                if (inWindow && inside == Expect::Cleared) want = zero.data();
                if (inWindow && inside == Expect::Copied) {
                    const bool inSource =
                        x >= sourceRect[0] && x < sourceRect[2] && y >= sourceRect[1] && y < sourceRect[3];
                    want = y - window[1] >= rows ? host.data() : inSource ? from->pixel(x, y) : zero.data();
                }
                // Every mismatch is counted, but only the first three are reported, so a wholesale
                // failure does not flood the log.
                if (std::memcmp(to.pixel(x, y), want, bpp) != 0 && ++mismatches <= 3)
                    ADD_FAILURE() << "pixel " << x << "," << y;
            }
        EXPECT_EQ(mismatches, 0);
    }

    support::LoadedBundle b{"RenderEffect"};
    testhost::Clip& source = b.effect.defineClip("Source");
    testhost::Clip& output = b.effect.defineClip("Output");
    testhost::PropertySet in, out;
    Ints window{8, 4, 56, 40};
};

// --- copy through at every depth, layout and way of threading ---

struct CopyCase {
    const char* name;
    const char* depth;
    FrameLayout from, to;
    std::function<void(RenderTest&)> threads;
};

TEST_F(RenderTest, CopiesTheSourceAtEveryDepthLayoutAndThreading) {
    // Source and output get different layouts in most cases, so the copy cannot rely on matching
    // row order or strides.
    const FrameLayout plain, upward{true, 0, 0, false}, odd{false, 3, 5, false}, oddUpward{true, 1, 2, false};
    auto pool = [](RenderTest&) {};
    auto callerFirst = [](RenderTest& t) { t.b.host.threading().setCallerRunsIndexZero(true); };
    auto noCpus = [](RenderTest& t) { t.b.host.threading().setNumCPUs(0); };
    auto oneCpu = [](RenderTest& t) { t.b.host.threading().setNumCPUs(1); };
    auto three = [](RenderTest& t) { t.script().setInt("StrobixTest.Threads", 3); };
    const CopyCase cases[] = {
        {"8-bit", kOfxBitDepthByte, plain, plain, pool},
        {"16-bit", kOfxBitDepthShort, plain, plain, pool},
        {"float", kOfxBitDepthFloat, plain, plain, pool},
        {"8-bit rows upward", kOfxBitDepthByte, upward, oddUpward, callerFirst},
        {"16-bit odd alignment", kOfxBitDepthShort, odd, upward, three},
        {"float odd alignment upward", kOfxBitDepthFloat, oddUpward, odd, noCpus},
        {"8-bit one processor", kOfxBitDepthByte, odd, plain, oneCpu},
        {"float, band 0 on the caller", kOfxBitDepthFloat, plain, oddUpward, callerFirst},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Threading and the thread count are reset before each case so that one case's setting
        // does not carry into the next.
        b.host.threading().setCallerRunsIndexZero(false);
        b.host.threading().setNumCPUs(4);
        script().erase("StrobixTest.Threads");
        c.threads(*this);
        ImageFormat format;
        format.depth = c.depth;
        images(format, c.from, c.to);
        // Clearing the image log limits the release check to this render's images.
        b.host.images().clear();
        ASSERT_EQ(render(), kOfxStatOK);
        expectOutput(Expect::Copied);
        EXPECT_EQ(b.host.images().releases(), (std::vector<std::string>{"Output", "Source"}));
        expectCleanHost();
    }
}

TEST_F(RenderTest, SourceIsFetchedOverTheRegionOfInterestWithinItsRegion) {
    images();
    // The effect asks for {4, 2, 30, 70}; the fetch is clipped to the Source's region, so x1 stays
    // 4 while y2 drops to 48.
    script().setInts("StrobixTest.RoI", {4, 2, 30, 70});
    ASSERT_EQ(render(), kOfxStatOK);
    // The first rectangle is the window clipped to the Source's region and the second is the
    // window; with the Source covering the window, both are {8, 4, 56, 40}.
    EXPECT_EQ(seen("RoIOutput"), (Ints{8, 4, 56, 40, 8, 4, 56, 40}));
    const auto fetches = b.host.images().fetches();
    ASSERT_EQ(fetches.size(), 2u);
    EXPECT_EQ(fetches[0].clip, "Source");
    ASSERT_TRUE(fetches[0].hasRegion);
    EXPECT_EQ(fetches[0].region.x1, 4);
    EXPECT_EQ(fetches[0].region.y2, 48);
    EXPECT_EQ(fetches[1].clip, "Output");
    // The Output is fetched whole, without a region.
    EXPECT_FALSE(fetches[1].hasRegion);
    EXPECT_EQ(seen("OutputBounds"), (Ints{8, 4, 56, 40}));
    EXPECT_EQ(seen("OutputRoD"), (Ints{0, 0, 64, 48}));
}

TEST_F(RenderTest, WindowBeyondTheSourceIsWrittenAsZeros) {
    // 40.5 rounds up to 41, so the window clipped to the Source is {16, 8, 41, 30}, and window
    // pixels outside it must come out as zeros.
    source.properties().setDoubles(kOfxImageEffectPropRegionOfDefinition, {16, 8, 40.5, 30});
    source.setCropToRegion(true);
    images();
    ASSERT_EQ(render(), kOfxStatOK);
    EXPECT_EQ(seen("RoIOutput"), (Ints{16, 8, 41, 30, 8, 4, 56, 40}));
    EXPECT_EQ(seen("SourceBounds"), (Ints{16, 8, 41, 30}));
    expectOutput(Expect::Copied, {16, 8, 41, 30});
    expectCleanHost();
}

TEST_F(RenderTest, WindowWhollyOutsideTheSourceStillAsksTheEffect) {
    // The Source {0, 0, 6, 3} lies wholly below and left of the window {8, 4, 56, 40}.
    source.properties().setDoubles(kOfxImageEffectPropRegionOfDefinition, {0, 0, 6, 3});
    source.setCropToRegion(true);
    images();
    ASSERT_EQ(render(), kOfxStatOK);
    // A zero-size rectangle at the nearer corner, then the one Source pixel.
    EXPECT_EQ(seen("RoIOutput"), (Ints{8, 4, 8, 4, 8, 4, 56, 40}));
    EXPECT_EQ(seen("SourceBounds"), (Ints{0, 0, 1, 1}));
    expectOutput(Expect::Cleared);
    expectCleanHost();
}

TEST_F(RenderTest, EffectThatAsksNoSourcePixelsGetsOnePixelAndRenders) {
    images();
    // The effect answers an empty region of interest, yet the host still gets a one-pixel fetch
    // from x 0 to 1, and the window comes out as zeros.
    script().setInt("StrobixTest.NoSource", 1);
    ASSERT_EQ(render(), kOfxStatOK);
    const auto fetches = b.host.images().fetches();
    ASSERT_FALSE(fetches.empty());
    EXPECT_EQ(fetches[0].region.x1, 0);
    EXPECT_EQ(fetches[0].region.x2, 1);
    EXPECT_EQ(fetches[0].region.y2, 1);
    EXPECT_TRUE(rendered());
    expectOutput(Expect::Cleared);
    expectCleanHost();
}

TEST_F(RenderTest, OutputCarriesTheOutputImagesPremultiplication) {
    ImageFormat straight;
    straight.premultiplication = kOfxImageAlphaUnPremultiplied;
    source.setFrame({0, 0, 64, 48}).fillPattern();
    // The first render's output is unpremultiplied and the second's uses the default format, so
    // the effect records 0 and then 1.
    output.setFrame({0, 0, 64, 48}, straight).fill(0);
    ASSERT_EQ(render(), kOfxStatOK);
    output.setFrame({0, 0, 64, 48}, ImageFormat{}).fill(0);
    ASSERT_EQ(render(), kOfxStatOK);
    EXPECT_EQ(seen("Premultiplied"), (Ints{0, 1}));
}

// --- every exit of the render action ---

struct ExitCase {
    const char* name;
    std::function<void(RenderTest&)> setup;
    OfxStatus status;
    bool effectRan;
    Expect output;
};

TEST_F(RenderTest, EveryExitAnswersItsStatusAndReleasesEverything) {
    // Builds a setup that fails the named host function from the given call on.
    auto injected = [](const char* function, OfxStatus status, unsigned from) {
        return [=](RenderTest& t) { t.b.host.failures().inject(function, status, from); };
    };
    // An unconnected Source skips the effect and clears the window in the general context, but the
    // filter context renders anyway. Region failures follow the identity action's tolerance. A
    // Source region that misses fails, a Source without pixels clears, and an Output without
    // pixels fails. A host stop or abort returns OK with the effect unfinished.
    const ExitCase cases[] = {
        {"rendered", [](RenderTest&) {}, kOfxStatOK, true, Expect::Copied},
        {"unconnected Source in the general context",
         [](RenderTest& t) {
             t.general();
             t.source.properties().setInt(kOfxImageClipPropConnected, 0);
         },
         kOfxStatOK, false, Expect::Cleared},
        {"unconnected Source in the filter context",
         [](RenderTest& t) { t.source.properties().setInt(kOfxImageClipPropConnected, 0); }, kOfxStatOK, true,
         Expect::Copied},
        {"Source region failure not tolerated", injected("clipGetRegionOfDefinition", kOfxStatFailed, 1),
         kOfxStatFailed, false, Expect::Untouched},
        {"Source region status 5 tolerated", injected("clipGetRegionOfDefinition", kOfxStatErrUnsupported, 1),
         kOfxStatOK, true, Expect::Copied},
        {"Source region failure on the Vegas host",
         [](RenderTest& t) {
             t.b.host.setName("com.sonycreativesoftware.vegas");
             t.b.host.failures().inject("clipGetRegionOfDefinition", kOfxStatErrBadHandle);
         },
         kOfxStatOK, true, Expect::Copied},
        {"Source fetch fails", injected("clipGetImage", kOfxStatErrMemory, 1), kOfxStatErrMemory, false,
         Expect::Untouched},
        {"region misses the Source",
         [](RenderTest& t) {
             // A zero-size region leaves nothing of the Source to fetch, so the render fails.
             t.source.properties().setDoubles(kOfxImageEffectPropRegionOfDefinition, {5, 5, 5, 5});
         },
         kOfxStatFailed, false, Expect::Untouched},
        {"Source without pixel data",
         [](RenderTest& t) { t.source.setFrame({0, 0, 64, 48}, {}, FrameLayout{false, 0, 0, true}); }, kOfxStatOK,
         false, Expect::Cleared},
        {"Output clip handle fails", injected("clipGetHandle", kOfxStatErrBadHandle, 2), kOfxStatErrBadHandle,
         false, Expect::Untouched},
        {"Output fetch fails", injected("clipGetImage", kOfxStatErrValue, 2), kOfxStatErrValue, false,
         Expect::Untouched},
        {"Output without pixel data",
         [](RenderTest& t) { t.output.setFrame({0, 0, 64, 48}, {}, FrameLayout{false, 0, 0, true}); },
         kOfxStatFailed, false, Expect::Untouched},
        {"host asks to stop at the first update",
         [](RenderTest& t) {
             t.script().setInt("StrobixTest.Threads", 1);
             // With one thread the single band reports progress to the host, and the first update
             // is answered no.
             t.b.host.progress().setReplyNoFrom(1);
         },
         kOfxStatOK, false, Expect::Untouched},
        {"host aborts", [](RenderTest& t) {
             t.script().setInt("StrobixTest.CheckAbort", 1);
             t.script().setInt("StrobixTest.Threads", 1);
             // CheckAbort makes the effect poll the host's abort flag, which is set here.
             t.b.host.setAbort(1);
         },
         kOfxStatOK, false, Expect::Untouched},
        {"Source image properties unreadable",
         [](RenderTest& t) { t.b.host.failures().inject("propGetInt", kOfxStatErrBadIndex, 1, kOfxImagePropRowBytes); },
         kOfxStatErrBadIndex, false, Expect::Untouched},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.name);
        script().erase("StrobixTest.Seen.Finished");
        images();
        c.setup(*this);
        b.host.images().clear();
        EXPECT_EQ(render(), c.status);
        EXPECT_EQ(rendered(), c.effectRan);
        if (c.output == Expect::Copied)
            expectOutput(Expect::Copied);
        else if (c.output == Expect::Cleared)
            expectOutput(Expect::Cleared);
        else if (c.effectRan || c.status != kOfxStatOK)
            expectOutput(Expect::Untouched);  // a stopped render has written some rows
        expectCleanHost();
        const auto released = b.host.images().releases();
        // Cases that did not fetch both images, and the cleared cases, skip the order check.
        if (released.size() == 2 && c.output != Expect::Cleared) {
            EXPECT_EQ(released, (std::vector<std::string>{"Output", "Source"}));
        }
        // Back to the fixture's host.
        b.host.failures().clear();
        b.host.clearName();
        b.host.setAbort(0);
        b.host.progress().setReplyNoFrom(0);
        // The context and the Source's connection and region are restored too, since several
        // setups change them and images() does not reset them.
        b.effect.properties().setString(kOfxImageEffectPropContext, kOfxImageEffectContextFilter);
        source.properties().setInt(kOfxImageClipPropConnected, 1);
        source.properties().setDoubles(kOfxImageEffectPropRegionOfDefinition, {0, 0, 64, 48});
        for (const char* name : {"StrobixTest.Threads", "StrobixTest.CheckAbort"}) script().erase(name);
    }
}

TEST_F(RenderTest, StopKeepsTheRowsWrittenSoFar) {
    images();
    script().setInt("StrobixTest.Threads", 1);
    script().setInt("StrobixTest.Scratch", 1);  // host memory held while it stops
    b.host.progress().setReplyNoFrom(5);  // the effect reports once a row
    ASSERT_EQ(render(), kOfxStatOK);
    EXPECT_FALSE(rendered());
    // Window rows y = 4 to 8 hold the Source, the later rows keep 0xAB, and Finished is never
    // recorded.
    expectOutput(Expect::Copied, {0, 0, 64, 48}, 5);
    expectCleanHost();
}

TEST_F(RenderTest, StopOnTheHostsThreadsEndsEveryBand) {
    images();
    b.host.threading().setNumCPUs(4);
    b.host.threading().setCallerRunsIndexZero(true);
    // The second progress update is answered no.
    b.host.progress().setReplyNoFrom(2);
    ASSERT_EQ(render(), kOfxStatOK);
    EXPECT_TRUE(rendered());  // only band 0 talks to the host; the others end quietly
    expectCleanHost();
}

struct WorkerFailure {
    const char* kind;
    OfxStatus status;
    const char* message;
};

TEST_F(RenderTest, AWorkerFailureFailsTheRender) {
    const WorkerFailure cases[] = {
        {"badalloc", kOfxStatErrMemory, "Out of memory!"},
        {"error", kOfxStatErrValue, ""},
        {"runtime", kOfxStatErrUnknown, "band failed"},
    };
    for (const WorkerFailure& c : cases) {
        SCOPED_TRACE(c.kind);
        // Cleared so that lastMessage reads only this case's message.
        b.host.messages().clear();
        images();
        script().setString("StrobixTest.Fail", c.kind);
        script().setInt("StrobixTest.Threads", 4);
        script().setInt("StrobixTest.Scratch", 1);
        EXPECT_EQ(render(), c.status);
        EXPECT_EQ(lastMessage(), c.message);
        // Even with four bands failing while scratch memory is held, every image and block goes
        // back.
        expectCleanHost();
    }
}

TEST_F(RenderTest, ScratchMemoryInsideTheRenderGoesBackToTheHost) {
    images();
    script().setInt("StrobixTest.Scratch", 1);
    ASSERT_EQ(render(), kOfxStatOK);
    // Scratch memory comes from the host's image memory, so its cache records allocations, and all
    // of them are returned.
    EXPECT_GT(b.host.imageMemory().cache().totalAllocations(), 0u);
    expectCleanHost();
}

struct FormatCase {
    const char* name;
    ImageFormat from, to;
};

TEST_F(RenderTest, SourceAndOutputOfAnotherFormatTouchNothing) {
    // Differing depths or components fail, and so do matching formats of RGB, alpha only, half
    // float or an unknown depth.
    const FormatCase cases[] = {
        {"depths differ", {kOfxBitDepthByte, kOfxImageComponentRGBA, kOfxImageAlphaPremultiplied},
         {kOfxBitDepthShort, kOfxImageComponentRGBA, kOfxImageAlphaPremultiplied}},
        {"components differ", {kOfxBitDepthFloat, kOfxImageComponentRGB, kOfxImageAlphaPremultiplied},
         {kOfxBitDepthFloat, kOfxImageComponentRGBA, kOfxImageAlphaPremultiplied}},
        {"RGB", {kOfxBitDepthByte, kOfxImageComponentRGB, kOfxImageAlphaPremultiplied},
         {kOfxBitDepthByte, kOfxImageComponentRGB, kOfxImageAlphaPremultiplied}},
        {"alpha only", {kOfxBitDepthByte, kOfxImageComponentAlpha, kOfxImageAlphaPremultiplied},
         {kOfxBitDepthByte, kOfxImageComponentAlpha, kOfxImageAlphaPremultiplied}},
        {"half float", {kOfxBitDepthHalf, kOfxImageComponentRGBA, kOfxImageAlphaPremultiplied},
         {kOfxBitDepthHalf, kOfxImageComponentRGBA, kOfxImageAlphaPremultiplied}},
        {"unknown depth", {"OfxBitDepthDeep", kOfxImageComponentRGBA, kOfxImageAlphaPremultiplied},
         {"OfxBitDepthDeep", kOfxImageComponentRGBA, kOfxImageAlphaPremultiplied}},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        source.setFrame({0, 0, 64, 48}, c.from).fill(0x11);
        output.setFrame({0, 0, 64, 48}, c.to).fill(0xAB);
        // Each case fails with kOfxStatErrImageFormat before the effect runs, and no output byte
        // changes.
        EXPECT_EQ(render(), kOfxStatErrImageFormat);
        EXPECT_FALSE(rendered());
        expectOutput(Expect::Untouched);
        expectCleanHost();
    }
}

// --- extra inputs ---

TEST_F(RenderTest, ExtraInputsAreFetchedForTheRenderAndReleased) {
    images();
    general();
    script().setString("StrobixTest.Records", "representative");
    testhost::Clip& matte = b.effect.defineClip("matte");
    matte.properties().setDoubles(kOfxImageEffectPropRegionOfDefinition, {0, 0, 20, 20});
    matte.properties().setInt(kOfxImageClipPropConnected, 1);
    matte.setFrame({0, 0, 20, 20}).fillPattern();
    matte.setCropToRegion(true);
    // The Source twice, the matte, and twice a clip the host does not know.
    script().setInts("StrobixTest.RequestClips", {0, 0, 1, 2, 2});
    script().setInts("StrobixTest.RequestRects",
                     {0, 0, 4, 4, 2, 2, 6, 6, 10, 10, 30, 30, 0, 0, 8, 8, 0, 0, 8, 8});
    ASSERT_EQ(render(), kOfxStatOK);
    EXPECT_EQ(seen("Inputs"), (Ints{5}));
    // The two requests for clip 2, which the host does not know, reach the effect as inputs
    // without pixels.
    EXPECT_EQ(seen("InputHasPixels"), (Ints{1, 1, 1, 0, 0}));
    const Ints bounds = seen("InputBounds");
    ASSERT_EQ(bounds.size(), 20u);
    EXPECT_EQ(Ints(bounds.begin() + 8, bounds.begin() + 12), (Ints{10, 10, 20, 20}));
    expectCleanHost();
    // Inputs go back before the action's own images, Output before Source.
    const auto released = b.host.images().releases();
    // Three fetched inputs, then Output and Source.
    ASSERT_EQ(released.size(), 5u);
    EXPECT_EQ((std::vector<std::string>(released.end() - 2, released.end())),
              (std::vector<std::string>{"Output", "Source"}));
}

TEST_F(RenderTest, WithoutRequestsTheEffectGetsNoInputLayers) {
    images();
    ASSERT_EQ(render(), kOfxStatOK);
    // With no requests the effect gets zero inputs and a null input list.
    EXPECT_EQ(seen("Inputs"), (Ints{0}));
    EXPECT_EQ(seen("InputsNull"), (Ints{1}));
}

TEST_F(RenderTest, ExtraClipRequestsOutsideTheGeneralContextFetchNothing) {
    images();
    script().setString("StrobixTest.Records", "representative");
    script().setInts("StrobixTest.RequestClips", {1});
    script().setInts("StrobixTest.RequestRects", {0, 0, 4, 4});
    ASSERT_EQ(render(), kOfxStatOK);
    EXPECT_EQ(seen("InputHasPixels"), (Ints{0}));
    // Only Source and Output are fetched.
    EXPECT_EQ(b.host.images().fetches().size(), 2u);
}

TEST_F(RenderTest, RequestForAMissingClipRecordIsAnInvalidLayer) {
    images();
    general();
    script().setInts("StrobixTest.RequestClips", {1});
    script().setInts("StrobixTest.RequestRects", {0, 0, 4, 4});
    // Without the representative records clip 1 has no record, so the render fails with
    // kOfxStatErrUnknown and "Invalid layer" and still releases everything.
    EXPECT_EQ(render(), kOfxStatErrUnknown);
    EXPECT_EQ(lastMessage(), "Invalid layer");
    expectCleanHost();
}

}  // namespace

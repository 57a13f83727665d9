// Filter graphs rendered through the bundle's render entry point: the graph
// test effect builds the graph a test scripts over the host's Source and
// evaluates it into the host's Output.
#include <algorithm>
#include <array>
#include <cmath>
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
using Px = std::array<double, 4>;

struct Depth {
    const char* name;
    const char* ofx;
    int bits;
    // This is the full-scale value in the depth's units; float images run from 0 to 1.
    double white() const { return bits == 8 ? 255 : bits == 16 ? 65535 : 1; }
};
const Depth kDepths[] = {{"8-bit", kOfxBitDepthByte, 8}, {"16-bit", kOfxBitDepthShort, 16},
                         {"float", kOfxBitDepthFloat, 32}};

// What the test filters and the alpha filters compute, in the depth's units.
double addRed(const Depth& d, double red, double delta) {
    // Float images take the delta in steps of 1/255 and round through float, with no clamp.
    // Integer depths clamp to 0..white, so 8-bit 250 + 10 gives 255.
    if (d.bits == 32) return float(red + delta / 255.0);
    return std::clamp(red + delta, 0.0, d.white());
}
double sumRed(const Depth& d, double a, double b) {
    // Sums clamp only at integer depths. Float sums are rounded to float, so the model matches
    // single-precision output.
    return d.bits == 32 ? double(float(a + b)) : std::clamp(a + b, 0.0, d.white());
}
Px withRed(Px p, double red) {
    p[0] = red;
    return p;
}
// Alpha is normalised to 0..1 at integer depths, and colour rounds half up via trunc(x + 0.5) in
// float. For example, 8-bit red 200 at alpha 128 gives 200 * 128/255 = 100.39, which becomes 100.
Px premult(const Depth& d, Px p) {
    const float a = d.bits == 32 ? float(p[3]) : float(p[3]) / float(d.white());
    for (int c = 0; c < 3; ++c)
        p[c] = d.bits == 32 ? double(float(p[c]) * a) : std::trunc(float(p[c]) * a + 0.5f);
    return p;
}
Px unmult(const Depth& d, Px p) {
    const float a = d.bits == 32 ? float(p[3]) : float(p[3]) / float(d.white());
    // Zero alpha leaves colour unchanged. Integer results are masked with white rather than
    // clamped: 8-bit red 200 at alpha 100 gives 200 * 2.55 + 0.5 = 510.5, kept as 510 & 255 = 254.
    const float k = a > 0 ? 1.0f / a : 1.0f;
    for (int c = 0; c < 3; ++c)
        p[c] = d.bits == 32 ? double(float(p[c]) * k)
                            : double(uint64_t(std::trunc(float(p[c]) * k + 0.5f)) & uint64_t(d.white()));
    return p;
}

// Reads the four components at the depth's width. memcpy avoids unaligned 16- and 32-bit loads.
Px readPixel(testhost::Frame& frame, int x, int y, int bits) {
    const auto* bytes = static_cast<const unsigned char*>(frame.pixel(x, y));
    Px p{};
    for (int c = 0; c < 4; ++c) {
        if (bits == 8) p[c] = bytes[c];
        if (bits == 16) {
            uint16_t v;
            std::memcpy(&v, bytes + 2 * c, 2);
            p[c] = v;
        }
        if (bits == 32) {
            float v;
            std::memcpy(&v, bytes + 4 * c, 4);
            p[c] = v;
        }
    }
    return p;
}

struct GraphRenderTest : ::testing::Test {
    // Both clips share a 64x48 region of definition. The render runs at time 3 over the window
    // below, and the host starts with one CPU, so any test that wants more threads sets them
    // itself.
    GraphRenderTest() {
        for (testhost::Clip* clip : {&source, &output}) {
            clip->properties().setDoubles(kOfxImageEffectPropRegionOfDefinition, {0, 0, 64, 48});
            clip->properties().setInt(kOfxImageClipPropConnected, 1);
        }
        source.setCropToRegion(true);  // the Source comes over the region the graph asked for
        in.setDouble(kOfxPropTime, 3.0);
        in.setInts(kOfxImageEffectPropRenderWindow, window);
        in.setDoubles(kOfxImageEffectPropRenderScale, {1.0, 1.0});
        b.host.setFreshMemory(true);
        b.host.threading().setNumCPUs(1);
    }
    void images(const Depth& depth) {
        testhost::ImageFormat format;
        format.depth = depth.ofx;
        // The Source gets a pattern and the Output is filled with 0xAB, so any byte written
        // outside the window shows up.
        source.setFrame({0, 0, 64, 48}, format).fillPattern();
        output.setFrame({0, 0, 64, 48}, format).fill(0xAB);
    }
    testhost::PropertySet& script() { return b.host.properties(); }
    OfxStatus render(const std::string& graph) {
        const std::vector<std::string> names = script().names();
        // Names are copied before erasing, so the property set can change while the copy is
        // walked. Clearing the old Seen entries stops a value from an earlier render being read as
        // this one's.
        for (const std::string& name : names)
            if (name.rfind("StrobixTest.Seen.", 0) == 0) script().erase(name);
        script().setString("StrobixTest.Graph", graph);
        b.host.images().clear();
        b.host.progress().clear();
        return b.call(kOfxImageEffectActionRender, &in, &out);
    }
    Ints seen(const char* name) {
        const std::string full = std::string("StrobixTest.Seen.") + name;
        // A missing entry reads as empty, which is how a render that never finished shows up.
        return script().has(full) ? script().ints(full) : Ints{};
    }

    // After every render, whether it succeeded or not, no image, memory block or image-memory
    // handle may stay live, and no image call may have been misused.
    void expectCleanHost() {
        EXPECT_EQ(b.host.images().liveImages(), 0u);
        EXPECT_EQ(b.host.images().misuses(), 0u);
        EXPECT_EQ(b.host.memory().liveBlocks(), 0u);
        EXPECT_EQ(b.host.imageMemory().liveHandles(), 0u);
    }

    // Inside the window model(Source pixel), within tolerance units of the
    // depth (relative for float); outside it the host's bytes.
    void expectPixels(const Depth& d, const std::function<Px(const Depth&, Px)>& model, double tolerance) {
        testhost::Frame& to = *output.frame(3.0);
        testhost::Frame& from = *source.frame(3.0);
        const std::vector<unsigned char> host(size_t(to.bytesPerPixel()), 0xAB);
        int mismatches = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                bool same = true;
                if (x >= window[0] && x < window[2] && y >= window[1] && y < window[3]) {
                    const Px want = model(d, readPixel(from, x, y, d.bits));
                    const Px got = readPixel(to, x, y, d.bits);
                    for (int c = 0; c < 4; ++c) {
                        // Float compares relatively at 1e-6 and ignores tolerance. Integer depths
                        // allow tolerance units, which the alpha-filter cases set to 1.
                        const double slack = d.bits == 32 ? 1e-6 * std::max(1.0, std::fabs(want[c])) : tolerance;
                        same = same && std::fabs(got[c] - want[c]) <= slack;
                    }
                } else {
                    same = std::memcmp(to.pixel(x, y), host.data(), host.size()) == 0;
                }
                // Only the first three mismatching pixels get a message; the final count covers
                // the rest.
                if (!same && ++mismatches <= 3) ADD_FAILURE() << "pixel " << x << "," << y;
            }
        EXPECT_EQ(mismatches, 0);
    }
    std::vector<unsigned char> windowBytes() {
        testhost::Frame& to = *output.frame(3.0);
        std::vector<unsigned char> bytes;
        // Window rows are copied out back to back, 48 pixels of the frame's pixel size each, so
        // whole renders can be compared byte for byte.
        const size_t row = size_t((window[2] - window[0]) * to.bytesPerPixel());
        for (int y = window[1]; y < window[3]; ++y) {
            const auto* p = static_cast<const unsigned char*>(to.pixel(window[0], y));
            bytes.insert(bytes.end(), p, p + row);
        }
        return bytes;
    }

    support::LoadedBundle b{"GraphEffect"};
    testhost::Clip& source = b.effect.defineClip("Source");
    testhost::Clip& output = b.effect.defineClip("Output");
    testhost::PropertySet in, out;
    // This is a 48x36 window inside the 64x48 frame, leaving a border of untouched host bytes.
    Ints window{8, 4, 56, 40};
};

// --- what each graph draws and how its buffers are reused ---

using Model = std::function<Px(const Depth&, Px)>;

Px red1(const Depth& d, Px p) { return withRed(p, addRed(d, p[0], 10)); }
Px red2(const Depth& d, Px p) { return red1(d, red1(d, p)); }
Px red3(const Depth& d, Px p) { return red1(d, red2(d, p)); }
// A node a = red(layer) read twice, directly and through another red.
Px sharedSum(const Depth& d, Px p) { return withRed(p, sumRed(d, red1(d, p)[0], red2(d, p)[0])); }
Px selfSum(const Depth& d, Px p) { return withRed(p, sumRed(d, red1(d, p)[0], red1(d, p)[0])); }

// One entry per filter word of the graph, in the order of the text; -1 for
// words that do not render or do not tell. Empty: not checked.
struct GraphCase {
    const char* graph;
    Model model;
    double tolerance;
    Ints renders, intoDestination, inPlace;
};

TEST_F(GraphRenderTest, EachGraphDrawsItsPixelsAtEveryDepthAndReusesBuffersAsPlanned) {
    const Model identity = [](const Depth&, Px p) { return p; };
    const Model zero = [](const Depth&, Px) { return Px{}; };
    // In red(red(red(layer))), all three filters draw into the destination; the outer two work in
    // place, and the innermost does not because it reads the layer. In sum(red(layer),
    // red(layer)), the merged second red renders 0 times and tells nothing else. In a ';' graph
    // only the last statement is the root, and earlier ones render only if it uses them.
    const GraphCase cases[] = {
        {"layer", identity, 0, {}, {}, {}},
        {"clear", zero, 0, {-1}, {}, {}},
        {"red(clear)", [](const Depth& d, Px) { return red1(d, Px{}); }, 0, {1, -1}, {1, -1}, {1, -1}},
        {"premult(layer)", [](const Depth& d, Px p) { return premult(d, p); }, 1, {}, {}, {}},
        {"unmult(premult(layer))", [](const Depth& d, Px p) { return unmult(d, premult(d, p)); }, 1, {}, {}, {}},
        // Shared: computed once; the second consumer takes the cached result.
        {"sum(@a=red(layer), red(@a))", sharedSum, 0, {1, 1, 1}, {1, 0, 1}, {0, 0, 0}},
        {"sum(@a=red(layer), @a)", selfSum, 0, {1, 1}, {1, 0}, {0, 0}},
        // Equivalent nodes over the same input are merged into the first.
        {"sum(red(layer), red(layer))", selfSum, 0, {1, 1, 0}, {1, 0, -1}, {0, 0, -1}},
        // A chain of point filters below the destination renders into it.
        {"red(red(red(layer)))", red3, 0, {1, 1, 1}, {1, 1, 1}, {1, 1, 0}},
        // A filter that is not in place takes no view for its input...
        {"copy(red(layer))", red1, 0, {1, 1}, {1, 0}, {0, 0}},
        {"red(copy(red(layer)))", red2, 0, {1, 1, 1}, {1, 1, 0}, {1, 0, 0}},
        // ...and below it one new buffer is reused in place.
        {"copy(red(red(layer)))", red2, 0, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}},
        {"grow(red(layer))", red1, 0, {1, 1}, {1, 0}, {0, 0}},
        // Dead branches never render, and a dead consumer does not make a node shared.
        {"red(layer); copy(layer)", identity, 0, {0, 1}, {-1, 1}, {-1, 0}},
        {"@a=red(layer); copy(@a); red(@a)", red2, 0, {1, 0, 1}, {1, -1, 1}, {0, -1, 1}},
    };
    for (const Depth& d : kDepths)
        for (const GraphCase& c : cases) {
            SCOPED_TRACE(std::string(d.name) + " " + c.graph);
            // Both frames are refilled before each render, so one case's writes cannot leak into
            // the next.
            images(d);
            ASSERT_EQ(render(c.graph), kOfxStatOK);
            EXPECT_EQ(seen("Finished"), Ints{1});
            expectPixels(d, c.model, c.tolerance);
            if (!c.renders.empty()) {
                EXPECT_EQ(seen("Renders"), c.renders);
            }
            if (!c.intoDestination.empty()) {
                EXPECT_EQ(seen("IntoDestination"), c.intoDestination);
            }
            if (!c.inPlace.empty()) {
                EXPECT_EQ(seen("InPlace"), c.inPlace);
            }
            expectCleanHost();
        }
}

TEST_F(GraphRenderTest, GrowAsksItsInputAndTheSourceForAMargin) {
    images(kDepths[0]);
    ASSERT_EQ(render("grow(red(layer))"), kOfxStatOK);
    // grow asks its input for the window plus a 2-pixel margin, 6,2 to 58,42, and the first Source
    // fetch covers that same region.
    EXPECT_EQ(seen("OutputBounds"), (Ints{8, 4, 56, 40, 6, 2, 58, 42}));
    const auto fetches = b.host.images().fetches();
    ASSERT_FALSE(fetches.empty());
    EXPECT_EQ(fetches[0].clip, "Source");
    EXPECT_EQ(fetches[0].region.x1, 6);
    EXPECT_EQ(fetches[0].region.y1, 2);
    EXPECT_EQ(fetches[0].region.x2, 58);
    EXPECT_EQ(fetches[0].region.y2, 42);
}

// --- progress, stops and failures ---

struct ThreadSetup {
    const char* name;
    unsigned cpus;
    bool callerFirst;
};
const ThreadSetup kThreads[] = {{"one thread", 1, false}, {"four on the pool", 4, false},
                                {"four, band 0 on the caller", 4, true}};

// a is shared between a red and a copy under a grow, so one render has a cached result, several
// buffers and a margin.
const char* const kBusyGraph = "sum(red(@a=red(layer)), grow(copy(@a)))";

TEST_F(GraphRenderTest, ProgressRisesToOneOverTheGraph) {
    for (const ThreadSetup& t : kThreads) {
        SCOPED_TRACE(t.name);
        b.host.threading().setNumCPUs(t.cpus);
        b.host.threading().setCallerRunsIndexZero(t.callerFirst);
        images(kDepths[0]);
        ASSERT_EQ(render(kBusyGraph), kOfxStatOK);
        const std::vector<double> fractions = b.host.progress().fractions();
        ASSERT_FALSE(fractions.empty());
        // The fractions never fall, and the last is exactly 1 under every band setup.
        EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
        EXPECT_GE(fractions.front(), 0.0);
        EXPECT_EQ(fractions.back(), 1.0);
    }
}

struct ExitCase {
    const char* name;
    const char* graph;
    unsigned stopAt;  // progress update answered "no"; 0 never
    OfxStatus status;
    bool finished;
};

TEST_F(GraphRenderTest, EveryEndOfARenderGivesBackAllMemoryAndImages) {
    // A stop still returns kOfxStatOK but leaves Finished unset. A failing band becomes the
    // render's status: running out of memory gives kOfxStatErrMemory, and a thrown error gives
    // kOfxStatErrValue.
    const ExitCase cases[] = {
        {"rendered", kBusyGraph, 0, kOfxStatOK, true},
        {"stopped at the first update", kBusyGraph, 1, kOfxStatOK, false},
        {"stopped with a shared result cached", kBusyGraph, 3, kOfxStatOK, false},
        {"stopped late", kBusyGraph, 5, kOfxStatOK, false},
        // a is cached for its second consumer when its first one fails.
        {"a band runs out of memory", "sum(fail(@a=red(layer)), red(@a))", 0, kOfxStatErrMemory, false},
        {"a band throws an error", "sum(error(@a=red(layer)), red(@a))", 0, kOfxStatErrValue, false},
    };
    for (const ThreadSetup& t : kThreads)
        for (const ExitCase& c : cases) {
            SCOPED_TRACE(std::string(t.name) + ", " + c.name);
            b.host.threading().setNumCPUs(t.cpus);
            b.host.threading().setCallerRunsIndexZero(t.callerFirst);
            b.host.progress().setReplyNoFrom(c.stopAt);
            images(kDepths[1]);
            EXPECT_EQ(render(c.graph), c.status);
            EXPECT_EQ(!seen("Finished").empty(), c.finished);
            expectCleanHost();
            // Every ending gives back Output first and then Source, each exactly once.
            EXPECT_EQ(b.host.images().releases(), (std::vector<std::string>{"Output", "Source"}));
        }
}

// --- row bands ---

TEST_F(GraphRenderTest, EveryThreadCountRendersTheSameImage) {
    // This graph combines the alpha filters, a shared result and a margin-growing filter.
    const char* graph = "sum(@a=red(premult(layer)), grow(copy(unmult(@a))))";
    for (const Depth& d : kDepths) {
        std::vector<unsigned char> first;
        for (unsigned cpus = 1; cpus <= 9; ++cpus) {
            SCOPED_TRACE(std::string(d.name) + ", threads " + std::to_string(cpus));
            b.host.threading().setNumCPUs(cpus);
            images(d);
            ASSERT_EQ(render(graph), kOfxStatOK);
            // With more than one CPU, the last threading request must ask for exactly that many
            // bands.
            const std::vector<unsigned> bands = b.host.threading().requests();
            if (cpus > 1) {
                ASSERT_FALSE(bands.empty());
                EXPECT_EQ(bands.back(), cpus);
            }
            // The single-thread window is the reference that every other thread count must
            // reproduce byte for byte.
            if (cpus == 1)
                first = windowBytes();
            else
                EXPECT_TRUE(windowBytes() == first);
        }
    }
}

}  // namespace

// The blur's two passes on the host's threads: the same pixels as filtering
// one line at a time, whatever the thread count, build or layout; zeros
// where the source has nothing; and a failed or stopped share never passing
// for a finished render.
#include <cstdint>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/Exception.h"
#include "host/Sysctl.h"
#include "image/FilterLayer.h"
#include "image/blur/GaussianBlurFilter.h"
#include "image/blur/BlurReference.h"
#include "support/SimdCeilings.h"
#include "support/StubEffect.h"
#include "tools/testhost/TestHost.h"

namespace {

using namespace ZQ::Image;
using ZQ::Platform::SimdCeiling;

// Pixels in a buffer of their own, rows padded, running down or up in memory.
struct TestImage {
    // Each row carries three spare channels of padding. For example, 45 pixels of 4 channels at 16
    // bits take (180 + 3) × 2 = 366 bytes. The 0xCD fill marks padding and unwritten bytes. An
    // upward image has negative rowBytes with first at the buffer's last row, so row bounds.y1
    // lies at the end.
    TestImage(const Rect& bounds, int32_t bits, int32_t components, bool upward = false)
        : bounds(bounds), bits(bits), components(components) {
        const int64_t row = (width(bounds) * components + 3) * (bits / 8);
        pixels.assign(size_t(row * height(bounds)), 0xCD);
        rowBytes = upward ? -row : row;
        first = pixels.data() + (upward ? row * (height(bounds) - 1) : 0);
    }
    // Integer depths take random bytes over the whole buffer, padding included. Float takes one
    // value in [−0.1, 1.1] per four bytes, a little outside [0, 1].
    void randomise(unsigned seed) {
        std::mt19937 random(seed);
        if (bits != 32) {
            for (unsigned char& byte : pixels) byte = static_cast<unsigned char>(random());
            return;
        }
        std::uniform_real_distribution<float> unit(-0.1f, 1.1f);
        for (size_t i = 0; i + 4 <= pixels.size(); i += 4) {
            const float value = unit(random);
            std::memcpy(&pixels[i], &value, 4);
        }
    }
    void describe(ImageLayer& layer) const {
        layer.bounds = bounds;
        layer.data = first;
        // rowBytes is narrowed to the layer's 32-bit field.
        layer.rowBytes = int32_t(rowBytes);
        layer.bitDepth = bits;
        layer.components = components;
        layer.isFloat = bits == 32;
    }
    blurtest::PlainImage plain() const { return {bounds, first, rowBytes, bits, components}; }

    Rect bounds;
    int32_t bits, components;
    int64_t rowBytes;
    std::vector<unsigned char> pixels;
    unsigned char* first;
};

using support::CeilingGuard;

struct BlurPassesTest : ::testing::Test {
    BlurPassesTest() { adaptor.attach(host.ofxHost(), effect.handle(), nullptr, nullptr); }

    // Renders source into destination with a blur of the given deviations.
    void render(const TestImage& source, const TestImage& destination, float sigmaX, float sigmaY) {
        ImageLayer in(&adaptor), out(&adaptor);
        source.describe(in);
        destination.describe(out);
        const float settings[3] = {sigmaX, sigmaY, 0};
        GaussianBlurFilter blur(&leaf, settings, 0, 0);
        ImageLayer* inputs[] = {&in};
        blur.renderCpu(&adaptor, &out, inputs);
    }

    void expectHostMemoryReturned() {
        EXPECT_EQ(host.memory().liveBlocks(), 0u);
        EXPECT_EQ(host.imageMemory().liveHandles(), 0u);
    }

    testhost::TestHost host;
    testhost::Effect& effect = host.createEffect("OfxImageEffectContextFilter");
    support::StubEffect adaptor;
    // Bounds wide enough to contain every rect the cases use.
    FilterLayer leaf{Rect{-1000, -1000, 1000, 1000}};
};

struct RenderCase {
    const char* name;
    Rect source, destination;
    float sigmaX, sigmaY;
    bool upward;
};

TEST_F(BlurPassesTest, EqualsFilteringOneLineAtATime) {
    // Six layouts, three depths, three channel counts, two ceilings and three thread counts make
    // 324 renders. Sigma 30 reaches 105, far past the 40 columns. In the last case the destination
    // never meets the source and must come out all zero.
    const RenderCase cases[] = {
        {"inside", {-7, 3, 60, 50}, {0, 10, 45, 41}, 4.5f, 2, false},
        {"reach beyond the image", {0, 0, 40, 30}, {0, 0, 40, 30}, 30, 1, false},
        {"no reach", {0, 0, 20, 10}, {2, 2, 18, 9}, 0, 0, false},
        {"rows upward", {-7, 3, 60, 50}, {0, 10, 45, 41}, 3, 3, true},
        {"partly beyond the source", {10, 10, 40, 30}, {0, 0, 50, 40}, 2, 2, false},
        {"outside the source", {10, 10, 40, 30}, {50, 0, 60, 10}, 2, 2, false},
    };
    const SimdCeiling ceilings[] = {SimdCeiling::None, SimdCeiling::Portable};
    for (const RenderCase& c : cases)
        for (const int32_t bits : {8, 16, 32})
            for (const int32_t components : {4, 3, 1})
                for (const SimdCeiling ceiling : ceilings)
                    for (const unsigned threads : {1u, 4u, 9u}) {
                        SCOPED_TRACE(::testing::Message()
                                     << c.name << ", " << bits << " bits, " << components << " components, "
                                     << (ceiling == SimdCeiling::None ? "SSE2" : "portable") << ", " << threads
                                     << " threads");
                        const CeilingGuard guard(ceiling);
                        host.threading().setNumCPUs(threads);
                        TestImage source(c.source, bits, components, c.upward);
                        source.randomise(7);
                        // got and want start identical, 0xCD throughout, so comparing whole
                        // buffers also checks that the render leaves padding alone.
                        TestImage got(c.destination, bits, components), want(c.destination, bits, components);
                        // The reference uses the four-channel line only with no ceiling and four
                        // components, the one combination where the filter is expected to use it.
                        blurtest::referenceBlur(source.plain(), want.plain(), c.sigmaX, c.sigmaY,
                                                ceiling == SimdCeiling::None && components == 4);
                        render(source, got, c.sigmaX, c.sigmaY);
                        EXPECT_TRUE(got.pixels == want.pixels);
                        expectHostMemoryReturned();
                    }
}

// The horizontal pass writes at the source's depth and the vertical pass
// reads that back: an 8-bit source is rounded between the passes.
TEST_F(BlurPassesTest, IntermediateIsQuantisedAtTheSourceDepth) {
    const CeilingGuard guard(SimdCeiling::Portable);
    const Rect bounds{0, 0, 30, 30};
    // The source is copied as floats, so the float reference has no rounding between its passes.
    TestImage source(bounds, 8, 1), got(bounds, 8, 1), viaFloat(bounds, 32, 1), floatSource(bounds, 32, 1);
    source.randomise(3);
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 30; ++x) {
            // at() on a one-component 8-bit image addresses the pixel's single byte, read here as
            // a float of the same value.
            const float value = *source.plain().at(x, y);
            std::memcpy(floatSource.plain().at(x, y), &value, 4);
        }
    render(source, got, 2.5f, 2.5f);
    blurtest::referenceBlur(floatSource.plain(), viaFloat.plain(), 2.5f, 2.5f, false);
    int unrounded = 0;
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 30; ++x) {
            float exact;
            std::memcpy(&exact, viaFloat.plain().at(x, y), 4);
            // Adding 0.5 and truncating rounds to nearest for the non-negative values a blur of
            // bytes gives.
            const int rounded = int(exact + 0.5f);
            EXPECT_NEAR(*got.plain().at(x, y), rounded, 1) << x << "," << y;
            unrounded += *got.plain().at(x, y) != rounded;
        }
    // Within 1 of the rounded float result everywhere, yet not equal everywhere: the gap is the
    // intermediate's rounding.
    EXPECT_GT(unrounded, 0);
}

// The horizontal pass has read every source pixel before the vertical pass
// writes one, so the blur may write over its own input.
TEST_F(BlurPassesTest, RendersOverItsOwnInput) {
    host.threading().setNumCPUs(4);
    for (const int32_t bits : {8, 16, 32}) {
        SCOPED_TRACE(bits);
        TestImage image({3, -2, 40, 33}, bits, 4), copy({3, -2, 40, 33}, bits, 4), want({3, -2, 40, 33}, bits, 4);
        image.randomise(1);
        // Copies are taken before the render, so the reference reads the untouched source.
        copy.pixels = want.pixels = image.pixels;  // padding included
        // No ceiling guard here, so the reference follows whatever ceiling the process runs under.
        const bool simd = ZQ::Platform::simdCeiling() != SimdCeiling::Portable;
        blurtest::referenceBlur(copy.plain(), want.plain(), 5, 5, simd);
        ImageLayer layer(&adaptor);
        image.describe(layer);
        const float settings[3] = {5, 5, 0};
        GaussianBlurFilter blur(&leaf, settings, 0, 0);
        ImageLayer* inputs[] = {&layer};
        // The same layer is input and output, so the filter overwrites its own source.
        blur.renderCpu(&adaptor, &layer, inputs);
        EXPECT_TRUE(image.pixels == want.pixels);
    }
}

// Rows of the intermediate, then columns of the destination, against one
// total; only absolute coordinates that are multiples of 32 report.
TEST_F(BlurPassesTest, ReportsRowsThenColumnsAtMultiplesOf32) {
    // Sigma 3 reaches 11. Rows −6 .. 50 are 57 and columns −40 .. 39 are 80, 137 in all. Rows 0
    // and 32 report 6 and 38 done, and columns −32, 0 and 32 report 57 + 8, 57 + 40 and 57 + 72.
    // In the second case 70 rows and 30 columns make 100, and only rows 0, 32 and 64 are multiples
    // of 32.
    const struct {
        const char* name;
        Rect source, destination;
        float sigma;
        std::vector<double> done;
        double total;
    } cases[] = {
        // Intermediate rows -6 .. 50, columns -40 .. 39.
        {"around the origin", {-100, -100, 100, 100}, {-40, 5, 40, 40}, 3, {6, 38, 57 + 8, 57 + 40, 57 + 72}, 137},
        {"columns 1 to 30", {1, 0, 31, 70}, {1, 0, 31, 70}, 2, {0, 32, 64}, 100},
    };
    // One thread, so the reports arrive in order.
    host.threading().setNumCPUs(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        support::StubEffect fresh;
        fresh.attach(host.ofxHost(), effect.handle(), nullptr, nullptr);
        host.progress().clear();
        TestImage source(c.source, 8, 4), destination(c.destination, 8, 4);
        ImageLayer in(&fresh), out(&fresh);
        source.describe(in);
        destination.describe(out);
        const float settings[3] = {c.sigma, c.sigma, 0};
        GaussianBlurFilter blur(&leaf, settings, 0, 0);
        ImageLayer* inputs[] = {&in};
        blur.renderCpu(&fresh, &out, inputs);
        std::vector<double> want;
        for (double done : c.done) want.push_back(done / c.total);
        EXPECT_EQ(host.progress().fractions(), want);
    }
}

TEST_F(BlurPassesTest, SourceAndDestinationOfDifferentFormatsAreAnError) {
    const struct {
        int32_t sourceBits, sourceComponents;
    } cases[] = {{16, 4}, {8, 3}};
    for (const auto& c : cases) {
        TestImage source({0, 0, 8, 8}, c.sourceBits, c.sourceComponents), destination({0, 0, 8, 8}, 8, 4);
        const std::vector<unsigned char> before = destination.pixels;
        try {
            // The mismatch must throw an Error carrying kOfxStatErrImageFormat before any
            // destination byte changes, and must return all host memory.
            render(source, destination, 2, 2);
            ADD_FAILURE() << "rendered";
        } catch (const ZQ::Host::OFX::Error& e) {
            EXPECT_EQ(e.status, kOfxStatErrImageFormat);
        }
        EXPECT_TRUE(destination.pixels == before);
        expectHostMemoryReturned();
    }
}

// Each thread takes its own work buffer after the intermediate; one that
// cannot have it fails the render, on the calling thread or a spawned one.
TEST_F(BlurPassesTest, AShareWithoutItsWorkBufferFailsTheRender) {
    // Allocation 1 is the intermediate, then one per horizontal share, then one per vertical
    // share. That is 2 and 3 with one thread, and 2–5 and 6–9 with four. Failing from 6 on
    // therefore fails every vertical share.
    const struct {
        const char* name;
        unsigned threads;
        unsigned failFrom;  // image memory allocation, counted from 1
    } cases[] = {
        {"inline, horizontal pass", 1, 2},
        {"inline, vertical pass", 1, 3},
        {"the last horizontal share", 4, 5},
        {"every vertical share", 4, 6},
        {"the last vertical share", 4, 9},
    };
    TestImage source({0, 0, 70, 40}, 16, 4);
    source.randomise(2);
    {
        // A clean four-thread render first confirms that numbering: nine allocations in all.
        host.threading().setNumCPUs(4);
        TestImage destination({0, 0, 70, 40}, 16, 4);
        host.failures().resetCounts();
        render(source, destination, 3, 3);
        ASSERT_EQ(host.failures().calls("imageMemoryAlloc"), 9u) << "the intermediate and 4 + 4 work buffers";
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.threading().setNumCPUs(c.threads);
        host.failures().clear();
        host.failures().inject("imageMemoryAlloc", kOfxStatErrMemory, c.failFrom);
        TestImage destination({0, 0, 70, 40}, 16, 4);
        // Whichever share loses its buffer, the render throws std::bad_alloc and gives every
        // allocation back.
        EXPECT_THROW(render(source, destination, 3, 3), std::bad_alloc);
        host.failures().clear();
        expectHostMemoryReturned();
    }
}

// A stop on the host's thread ends its share quietly when the others run on
// spawned threads; the render must still end as stopped.
TEST_F(BlurPassesTest, AStopEndsTheRender) {
    const struct {
        const char* name;
        unsigned threads;
        bool callerFirst;
    } cases[] = {{"inline", 1, false}, {"share 0 on the calling thread", 4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.threading().setNumCPUs(c.threads);
        host.threading().setCallerRunsIndexZero(c.callerFirst);
        // The host's progress replies ask for a stop from the first report on.
        host.progress().setReplyNoFrom(1);
        support::StubEffect fresh;
        fresh.attach(host.ofxHost(), effect.handle(), nullptr, nullptr);
        TestImage source({0, 0, 70, 70}, 8, 4), destination({0, 0, 70, 70}, 8, 4);
        ImageLayer in(&fresh), out(&fresh);
        source.describe(in);
        destination.describe(out);
        const float settings[3] = {3, 3, 0};
        GaussianBlurFilter blur(&leaf, settings, 0, 0);
        ImageLayer* inputs[] = {&in};
        // The render must end in ZQ::Interrupted rather than return, and must release the host's
        // memory.
        EXPECT_THROW(blur.renderCpu(&fresh, &out, inputs), ZQ::Interrupted);
        expectHostMemoryReturned();
    }
}

}  // namespace

// The premultiply and unmultiply filters: graph identity, bands on the
// host's threads, depths without a kernel, and a stop from the host.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "host/Exception.h"
#include "image/FilterLayer.h"
#include "image/PremultAlphaFilter.h"
#include "image/UnmultAlphaFilter.h"
#include "support/StubEffect.h"
#include "tools/testhost/TestHost.h"

namespace {

using namespace ZQ::Image;

// Discards progress reports so a kernel can be called directly, outside a render.
struct NoProgress : Progress {
    void setProgress(int64_t, int64_t) override {}
};

// Ties a filter's factory to its three row kernels. kernelFor picks kernel8 for 8, kernel16 for
// 16, and kernelFloat for any other depth.
struct FilterKind {
    const char* name;
    std::unique_ptr<Filter> (*make)(FilterBase* input);
    AlphaRowKernel& kernel8;
    AlphaRowKernel& kernel16;
    AlphaRowKernel& kernelFloat;

    AlphaRowKernel* kernelFor(int32_t depth) const {
        return depth == 8 ? &kernel8 : depth == 16 ? &kernel16 : &kernelFloat;
    }
};

const FilterKind kinds[] = {
    {"PremultAlpha", [](FilterBase* input) -> std::unique_ptr<Filter> {
         return std::make_unique<PremultAlphaFilter>(input);
     },
     premultRows8, premultRows16, premultRowsFloat},
    {"UnmultAlpha", [](FilterBase* input) -> std::unique_ptr<Filter> {
         return std::make_unique<UnmultAlphaFilter>(input);
     },
     unmultRows8, unmultRows16, unmultRowsFloat},
};

// Each test gets its own test host and filter-context effect, with the stub adaptor attached to
// both. The 1x1 leaf layer serves as the single input of every filter built here.
struct AlphaFilterTest : ::testing::Test {
    AlphaFilterTest() { adaptor.attach(host.ofxHost(), effect.handle(), nullptr, nullptr); }

    // Points layer at pixels, 4 bytes of padding per row.
    void describe(ImageLayer& layer, std::vector<unsigned char>& pixels, const Rect& bounds, int32_t depth) {
        // A pixel is four channels of 1, 2 or 4 bytes. A 5-pixel-wide 8-bit row is therefore 5·4+4
        // = 24 bytes. The buffer is resized before data is taken, because a resize may move it.
        const int32_t pixelBytes = 4 * (depth == 8 ? 1 : depth == 16 ? 2 : 4);
        layer.bounds = bounds;
        layer.bitDepth = depth;
        layer.components = 4;
        layer.rowBytes = int32_t(width(bounds)) * pixelBytes + 4;
        pixels.resize(size_t(layer.rowBytes * height(bounds)));
        layer.data = pixels.data();
    }

    testhost::TestHost host;
    testhost::Effect& effect = host.createEffect("OfxImageEffectContextFilter");
    support::StubEffect adaptor;
    FilterLayer leaf{Rect{0, 0, 1, 1}};
};

std::vector<unsigned char> randomBytes(size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<unsigned char> bytes(n);
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
    return bytes;
}

// The loop builds filters from both kinds on the same leaf, so the leaf's consumer list grows.
// back() is the filter just made.
TEST_F(AlphaFilterTest, NameInPlaceAndInput) {
    for (const FilterKind& kind : kinds) {
        const auto filter = kind.make(&leaf);
        EXPECT_STREQ(filter->name(), kind.name);
        EXPECT_TRUE(filter->canProcessInPlace(0));
        ASSERT_EQ(filter->inputs.size(), 1u);
        EXPECT_EQ(filter->inputs[0], &leaf);
        ASSERT_FALSE(leaf.consumers.empty());
        EXPECT_EQ(leaf.consumers.back(), filter.get());
    }
}

// Whatever the thread count, the bands together equal one kernel run.
TEST_F(AlphaFilterTest, RenderCpuMatchesTheKernelOverTheWholeImage) {
    // The runs vary the host's thread count and include a region with a negative x origin and a
    // 70-row image, so bands of different sizes and offsets are split out.
    const struct {
        unsigned threads;
        Rect bounds;
    } runs[] = {{1, {0, 0, 5, 3}}, {3, {0, 0, 5, 3}}, {8, {0, 0, 5, 3}}, {4, {-2, 7, 3, 17}}, {2, {0, 0, 3, 70}}};
    for (const FilterKind& kind : kinds) {
        for (const int32_t depth : {8, 16, 32}) {
            for (const auto& run : runs) {
                SCOPED_TRACE(::testing::Message() << kind.name << ", depth " << depth << ", " << run.threads
                                                  << " threads, " << height(run.bounds) << " rows");
                host.threading().setNumCPUs(run.threads);
                std::vector<unsigned char> inPixels, outPixels, expectedPixels;
                ImageLayer in(&adaptor), out(&adaptor), expected(&adaptor);
                describe(in, inPixels, run.bounds, depth);
                describe(out, outPixels, run.bounds, depth);
                describe(expected, expectedPixels, run.bounds, depth);
                // randomBytes returns a new vector, and assigning it can replace the buffer, so
                // in.data is pointed at it again on the next line.
                inPixels = randomBytes(inPixels.size(), 3);
                in.data = inPixels.data();

                NoProgress progress;
                // The reference is a single kernel call over the whole region on the calling
                // thread.
                kind.kernelFor(depth)(viewOf(expected), accessorOf(in), run.bounds, AlphaOp{}, progress);
                const auto filter = kind.make(&leaf);
                ImageLayer* inputs[] = {&in};
                filter->renderCpu(&adaptor, &out, inputs);
                // The comparison covers the 4 padding bytes of each row. Both buffers start at
                // zero there, so padding written by any band also fails the test.
                EXPECT_EQ(outPixels, expectedPixels);
            }
        }
    }
}

// A row of float pixels through the unmultiply filter.
std::vector<float> unmultiplied(AlphaFilterTest& t, const std::vector<float>& channels) {
    // All channels form one row, one pixel per group of four floats. The buffers are allocated
    // with describe's row padding.
    const Rect row{0, 0, int32_t(channels.size() / 4), 1};
    std::vector<unsigned char> inPixels, outPixels;
    ImageLayer in(&t.adaptor), out(&t.adaptor);
    t.describe(in, inPixels, row, 32);
    t.describe(out, outPixels, row, 32);
    std::memcpy(inPixels.data(), channels.data(), channels.size() * sizeof(float));
    UnmultAlphaFilter filter(&t.leaf);
    ImageLayer* inputs[] = {&in};
    filter.renderCpu(&t.adaptor, &out, inputs);
    std::vector<float> result(channels.size());
    std::memcpy(result.data(), outPixels.data(), result.size() * sizeof(float));
    return result;
}

// Premultiplied pixels under the tiniest alphas still come back straight,
// where a reciprocal of the alpha would be infinite.
TEST_F(AlphaFilterTest, FloatUnmultiplyAtSubnormalAlphas) {
    // 1/denorm_min overflows to infinity in float, which is the case the test comment refers to.
    const float tiniest = std::numeric_limits<float>::denorm_min();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        std::array<float, 4> in;
        std::array<float, 3> out;
        // The tolerance is relative: EXPECT_NEAR scales it by |want|.
        float tolerance;  // subnormal quotients carry only a few digits
    } cases[] = {
        {"black under 1e-40", {0, 0, 0, 1e-40f}, {0, 0, 0}, 0},
        {"a tenth under 1e-40", {1e-41f, 0, 5e-41f, 1e-40f}, {0.1f, 0, 0.5f}, 2e-4f},
        {"colour at its alpha, the tiniest", {tiniest, 0, tiniest, tiniest}, {1, 0, 1}, 0},
        {"colour at its alpha, 2e-39", {2e-39f, 1e-39f, 0, 2e-39f}, {1, 0.5f, 0}, 1e-5f},
        {"reciprocal just finite", {3e-39f, 0, 0, 3e-39f}, {3e-39f * (1.0f / 3e-39f), 0, 0}, 0},
        {"smallest normal alpha", {std::numeric_limits<float>::min(), 0, 0, std::numeric_limits<float>::min()},
         {1, 0, 0}, 0},
        {"negative subnormal alpha passes through", {0.25f, 0.5f, 1, -1e-40f}, {0.25f, 0.5f, 1}, 0},
        {"infinite colour under a subnormal alpha", {inf, -inf, 0, 1e-40f}, {inf, -inf, 0}, 0},
        {"half alpha", {0.25f, 0.5f, 1, 0.5f}, {0.5f, 1, 2}, 0},
    };
    // Every case becomes one pixel of a single row, so one render covers them all.
    std::vector<float> channels;
    for (const auto& c : cases) channels.insert(channels.end(), c.in.begin(), c.in.end());
    const std::vector<float> got = unmultiplied(*this, channels);
    for (size_t i = 0; i < std::size(cases); ++i) {
        for (size_t ch = 0; ch < 3; ++ch) {
            const float value = got[4 * i + ch], want = cases[i].out[ch];
            if (cases[i].tolerance == 0)
                EXPECT_EQ(value, want) << cases[i].name << ", channel " << ch;
            else
                EXPECT_NEAR(value, want, cases[i].tolerance * std::fabs(want)) << cases[i].name << ", channel " << ch;
        }
        // Alpha is compared bitwise, so the sign of -1e-40 and the exact subnormal bits must
        // survive.
        EXPECT_EQ(std::memcmp(&got[4 * i + 3], &cases[i].in[3], sizeof(float)), 0) << cases[i].name << ": alpha";
    }
}

// Wherever the alpha has a finite reciprocal, C·(1/A) to the bit, as always.
TEST_F(AlphaFilterTest, FloatUnmultiplyKeepsItsBitsWhereTheReciprocalIsFinite) {
    std::mt19937 random(11);
    // Reinterprets 32 random bits as a float, so NaNs, infinities, subnormals and both zeros all
    // turn up as colour values.
    auto anyFloat = [&] {
        const uint32_t bits = uint32_t(random());
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    };
    std::vector<float> channels;
    while (channels.size() < 4 * 4096) {
        const float alpha = std::fabs(anyFloat());
        // !(alpha > 0) rejects zero and NaN. Tiny subnormal alphas whose reciprocal overflows to
        // infinity are skipped too.
        if (!(alpha > 0) || !std::isfinite(1.0f / alpha)) continue;
        for (int c = 0; c < 3; ++c) channels.push_back(anyFloat());
        channels.push_back(alpha);
    }
    const std::vector<float> got = unmultiplied(*this, channels);
    for (size_t p = 0; p < channels.size(); p += 4) {
        // The reference multiplies by a float reciprocal, matching C·(1/A) in single precision.
        // The bitwise compare lets NaN results match.
        const float k = 1.0f / channels[p + 3];
        for (size_t c = 0; c < 3; ++c) {
            const float want = channels[p + c] * k;
            // ASSERT stops at the first differing channel, so one failure does not flood the
            // output with 12288 messages.
            ASSERT_EQ(std::memcmp(&got[p + c], &want, sizeof want), 0)
                << "colour " << channels[p + c] << " under alpha " << channels[p + 3];
        }
    }
}

TEST_F(AlphaFilterTest, OtherDepthIsLeftUntouched) {
    for (const FilterKind& kind : kinds) {
        std::vector<unsigned char> inPixels, outPixels;
        ImageLayer in(&adaptor), out(&adaptor);
        describe(in, inPixels, Rect{0, 0, 4, 2}, 8);
        describe(out, outPixels, Rect{0, 0, 4, 2}, 8);
        inPixels.assign(inPixels.size(), 0x40);
        outPixels.assign(outPixels.size(), 0x11);
        // Depth 0 has no kernel. Every output byte must keep its 0x11 fill.
        out.bitDepth = 0;
        const auto filter = kind.make(&leaf);
        ImageLayer* inputs[] = {&in};
        filter->renderCpu(&adaptor, &out, inputs);
        EXPECT_EQ(outPixels, std::vector<unsigned char>(outPixels.size(), 0x11)) << kind.name;
    }
}

// Inline, the stop reaches the caller; the row reported before it is written.
TEST_F(AlphaFilterTest, StopEndsTheBandWithInterrupted) {
    // With one CPU the band runs on the calling thread. The host's progress reply is set to refuse
    // through setReplyNoFrom(1), and the resulting Interrupted is expected to come out of
    // renderCpu.
    host.threading().setNumCPUs(1);
    host.progress().setReplyNoFrom(1);
    const Rect bounds{0, 0, 2, 3};
    std::vector<unsigned char> inPixels, outPixels;
    ImageLayer in(&adaptor), out(&adaptor);
    describe(in, inPixels, bounds, 8);
    describe(out, outPixels, bounds, 8);
    inPixels.assign(inPixels.size(), 0x40);  // alpha 64 premultiplies 0x40 to 0x10
    PremultAlphaFilter filter(&leaf);
    ImageLayer* inputs[] = {&in};
    EXPECT_THROW(filter.renderCpu(&adaptor, &out, inputs), ZQ::Interrupted);
    // The first row is 2 pixels of 4 bytes. 0x40·0x40/255 ≈ 16.06 rounds to 0x10, and alpha stays
    // 0x40.
    const std::vector<unsigned char> firstRow(outPixels.begin(), outPixels.begin() + 8);
    EXPECT_EQ(firstRow, (std::vector<unsigned char>{0x10, 0x10, 0x10, 0x40, 0x10, 0x10, 0x10, 0x40}));
    // The second row's first byte keeps its zero from describe's resize, so that row was not
    // written before the stop.
    EXPECT_EQ(outPixels[size_t(out.rowBytes)], 0);
}

}  // namespace

// The blend filter: its settings, merging, the mode mapping of its band
// entry, in-place output, depths without a kernel and bands on threads.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "image/Graph.h"
#include "image/blend/BlendFilter.h"
#include "support/StubEffect.h"
#include "tests/image/GraphTestNodes.h"
#include "tests/image/blend/BlendTestSupport.h"
#include "tools/testhost/TestHost.h"

namespace {

using namespace ZQ::Image;
using blendtest::Px;

// Mode 1000 and opacity 1.5 are stored as given, with no range check. Constructing the filter also
// registers it as the only consumer of each input.
TEST(BlendFilter, HoldsItsInputsAndSettingsAsGiven) {
    graphtest::Graph g;
    FilterBase* bottom = g.add("bottom");
    FilterBase* top = g.add("top");
    auto filter = std::make_unique<BlendFilter>(bottom, top, BlendMode(1000), 1.5f);
    EXPECT_STREQ(filter->name(), "blend");
    EXPECT_EQ(filter->inputs, (graphtest::Nodes{bottom, top}));
    EXPECT_EQ(bottom->consumers, (graphtest::Nodes{filter.get()}));
    EXPECT_EQ(top->consumers, (graphtest::Nodes{filter.get()}));
    EXPECT_EQ(int32_t(filter->blendMode), 1000);
    EXPECT_EQ(filter->opacity, 1.5f);
    EXPECT_TRUE(filter->canProcessInPlace(0));
    EXPECT_TRUE(filter->canProcessInPlace(1));
    EXPECT_FALSE(filter->auxProgram);

    // After the filter is destroyed, the copied handle's count is 1. So the filter released its
    // own reference, and kept is then the only holder.
    filter->auxProgram = ProgramHandle::owning(new DeviceProgram);
    const ProgramHandle kept = filter->auxProgram;
    filter.reset();
    EXPECT_EQ(kept.count->load(), 1);
}

// Equivalence compares the raw mode value, not the mode it blends as. So -1 and 42, which both
// blend as Normal, still differ. Opacity is not compared with plain ==, because 0 and -0 differ
// while a NaN matches a NaN. Both call orders are checked, so the relation must be symmetric.
TEST(BlendFilter, MergesOnlyWithTheSameModeAndOpacity) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        int32_t mode1;
        float op1;
        int32_t mode2;
        float op2;
        bool equivalent;
    } cases[] = {
        {"same", 31, 1.0f, 31, 1.0f, true},
        {"opacities differ", 31, 1.0f, 31, 0.0f, false},
        {"modes differ", 31, 1.0f, 30, 1.0f, false},
        {"both unknown, other values", -1, 1.0f, 42, 1.0f, false},
        {"signed zeros", 30, 0.0f, 30, -0.0f, false},
        {"same NaN", 0, nan, 0, nan, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        graphtest::Graph g;
        FilterBase* a = g.add("a");
        FilterBase* b = g.add("b");
        BlendFilter first(a, b, BlendMode(c.mode1), c.op1);
        BlendFilter second(a, b, BlendMode(c.mode2), c.op2);
        EXPECT_EQ(first.isEquivalent(second), c.equivalent);
        EXPECT_EQ(second.isEquivalent(first), c.equivalent);
        // simplifyGraph replaces an input with an earlier equivalent one. A matching second
        // therefore leaves root reading first twice.
        BlendFilter root(&first, &second, BlendMode::Normal, 1.0f);
        simplifyGraph(&root);
        EXPECT_EQ(root.inputs, c.equivalent ? (graphtest::Nodes{&first, &first}) : (graphtest::Nodes{&first, &second}));
    }
    // Another node of that name is not a blend.
    graphtest::Graph g;
    // A plain node that happens to be named blend, with the same inputs, is still not equivalent
    // to a BlendFilter.
    FilterBase* a = g.add("a");
    FilterBase* b = g.add("b");
    BlendFilter blend(a, b, BlendMode::Normal, 1.0f);
    EXPECT_FALSE(blend.isEquivalent(*g.add("blend", {a, b})));
}

// Pixels of one layer, rows padded by 4 bytes.
struct Picture {
    // A pixel is four channels of 1, 2 or 4 bytes, and each row gets 4 extra padding bytes. At 16
    // bits a width of 9 therefore makes rows of 9 × 8 + 4 = 76 bytes. The whole buffer, padding
    // included, is filled from the seed, so equal seeds give equal bytes.
    Picture(support::StubEffect* host, const Rect& bounds, int32_t depth, unsigned seed) : layer(host) {
        const int32_t pixelBytes = 4 * (depth == 8 ? 1 : depth == 16 ? 2 : 4);
        layer.bounds = bounds;
        layer.bitDepth = depth;
        layer.components = 4;
        layer.rowBytes = int32_t(width(bounds)) * pixelBytes + 4;
        bytes.resize(size_t(layer.rowBytes) * size_t(height(bounds)));
        std::mt19937 random(seed);
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
        // Raw random bytes could form NaNs or infinities at 32 bits, so each 4-byte word is
        // overwritten with one of 1000 steps from 0 to 1. Row lengths are multiples of 4, so the
        // padding gets such floats too.
        if (depth == 32)  // finite floats between 0 and 1
            for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
                const float v = float(random() % 1000) / 999.0f;
                std::memcpy(&bytes[i], &v, 4);
            }
        layer.data = bytes.data();
    }
    std::vector<unsigned char> bytes;
    ImageLayer layer;
};

struct BlendFilterTest : ::testing::Test {
    BlendFilterTest() {
        adaptor.attach(host.ofxHost(), effect.handle(), nullptr, nullptr);
        // Each test starts on one CPU. Only the band test raises the thread count.
        host.threading().setNumCPUs(1);
    }

    // The filter's output over pictures made from the two seeds.
    std::vector<unsigned char> render(int32_t mode, float op, int32_t depth, unsigned bottomSeed, unsigned topSeed) {
        // The output is seeded with 99 so that bytes the filter never writes, such as the padding,
        // are the same in every render. That lets whole buffers be compared with ==.
        Picture bottom(&adaptor, bounds, depth, bottomSeed), top(&adaptor, bounds, depth, topSeed),
            out(&adaptor, bounds, depth, 99);
        // The layers reach renderCpu directly, so the graph inputs are only a placeholder leaf
        // used twice.
        BlendFilter filter(&leaf, &leaf, BlendMode(mode), op);
        ImageLayer* inputs[] = {&bottom.layer, &top.layer};
        filter.renderCpu(&adaptor, &out.layer, inputs);
        return out.bytes;
    }

    blendtest::PortableOnly portable;
    testhost::TestHost host;
    testhost::Effect& effect = host.createEffect("OfxImageEffectContextFilter");
    support::StubEffect adaptor;
    graphtest::Graph g;
    FilterBase& leaf = *g.add("leaf");
    const Rect bounds{-3, 5, 6, 12};
};

TEST_F(BlendFilterTest, ModesOutsideTheTableBlendAsNormalAndSwappedExchangesTheInputs) {
    for (int32_t depth : {8, 16, 32}) {
        SCOPED_TRACE(depth);
        const std::vector<unsigned char> normal = render(0, 0.75f, depth, 1, 2);
        for (int32_t mode : {-1, 42, 1000, INT_MIN, INT_MAX})
            EXPECT_EQ(render(mode, 0.75f, depth, 1, 2), normal) << mode;
        // Mode 41 with the seeds exchanged equals Normal. The same mode without the exchange must
        // differ from Normal, which shows the swap is real.
        EXPECT_EQ(render(41, 0.75f, depth, 2, 1), normal);
        EXPECT_NE(render(41, 0.75f, depth, 1, 2), normal);
    }
}

TEST_F(BlendFilterTest, InPlaceOverEitherInputEqualsASeparateOutput) {
    for (int32_t depth : {8, 16, 32})
        for (BlendMode mode : blendtest::kModes) {
            SCOPED_TRACE(testing::Message() << depth << "-bit mode " << int(mode));
            const std::vector<unsigned char> separate = render(int32_t(mode), 0.6f, depth, 3, 4);
            for (int over = 0; over < 2; ++over) {
                Picture bottom(&adaptor, bounds, depth, 3), top(&adaptor, bounds, depth, 4);
                BlendFilter filter(&leaf, &leaf, mode, 0.6f);
                ImageLayer* inputs[] = {&bottom.layer, &top.layer};
                // The output layer is one of the inputs, so the kernel reads and writes the same
                // buffer.
                filter.renderCpu(&adaptor, inputs[over], inputs);
                // Only the padding may differ from the separate output's.
                const std::vector<unsigned char>& result = over == 0 ? bottom.bytes : top.bytes;
                // Only the used bytes are compared. The in-place padding still holds bytes from
                // seed 3 or 4, while the separate output's padding came from seed 99.
                const size_t row = size_t(bottom.layer.rowBytes), used = row - 4;
                for (size_t y = 0; y < size_t(height(bounds)); ++y)
                    EXPECT_TRUE(std::equal(&result[y * row], &result[y * row] + used, &separate[y * row]))
                        << "over input " << over << ", row " << y;
            }
        }
}

TEST_F(BlendFilterTest, AnotherDepthIsLeftAsItWas) {
    for (int32_t depth : {0, 1, 24, 64}) {
        // The pictures are built at 8 bits so the buffers have valid sizes. Only the output's
        // bitDepth is changed afterwards, and the output is then expected to stay byte-for-byte as
        // it was.
        Picture bottom(&adaptor, bounds, 8, 1), top(&adaptor, bounds, 8, 2), out(&adaptor, bounds, 8, 3);
        const std::vector<unsigned char> before = out.bytes;
        out.layer.bitDepth = depth;
        BlendFilter filter(&leaf, &leaf, BlendMode::Normal, 1.0f);
        ImageLayer* inputs[] = {&bottom.layer, &top.layer};
        filter.renderCpu(&adaptor, &out.layer, inputs);
        EXPECT_EQ(out.bytes, before) << depth;
    }
}

// However many bands, the output is that of one kernel run over the image.
TEST_F(BlendFilterTest, BandsOnEveryThreadCountMatchOneRunOverTheImage) {
    for (int32_t depth : {8, 16, 32}) {
        // The count is reset for each depth because the inner loop leaves it at 9 threads.
        host.threading().setNumCPUs(1);
        const std::vector<unsigned char> one = render(31, 0.8f, depth, 5, 6);
        for (unsigned threads : {2u, 3u, 7u, 9u}) {
            host.threading().setNumCPUs(threads);
            EXPECT_EQ(render(31, 0.8f, depth, 5, 6), one) << depth << "-bit, " << threads << " threads";
        }
    }
}

}  // namespace

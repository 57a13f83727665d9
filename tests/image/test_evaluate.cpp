// Pulling one node on the CPU: who renders into whose pixels, in which
// order inputs run, what a second consumer gets, and what is left behind.
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <gtest/gtest.h>

#include "image/Evaluate.h"
#include "image/ClearFilter.h"
#include "image/FilterLayer.h"
#include "support/StubEffect.h"
#include "support/TestFilters.h"
#include "tools/testhost/TestHost.h"

namespace {

using ZQ::Image::ClearFilter;
using ZQ::Image::FilterBase;
using ZQ::Image::FilterLayer;
using ZQ::Image::ImageHandle;
using ZQ::Image::ImageLayer;
using ZQ::Image::ImageSlot;
using ZQ::Image::Rect;
using support::AddRedFilter;

// Notes the order in which nodes render.
struct Logged : AddRedFilter {
    // Adds 1 to red like AddRedFilter and records itself in the shared log before rendering, so
    // the log gives the order of renderCpu calls across the graph.
    Logged(std::initializer_list<FilterBase*> in, std::vector<const FilterBase*>* log, bool inPlace = true)
        : AddRedFilter(in, 1, inPlace), log(log) {}
    void renderCpu(ZQ::Host::OFX::Host* h, ImageLayer* out, ImageLayer** images) override {
        log->push_back(this);
        AddRedFilter::renderCpu(h, out, images);
    }
    std::vector<const FilterBase*>* log;
};

struct Throwing : AddRedFilter {
    using AddRedFilter::AddRedFilter;
    // Every band throws bad_alloc partway through the evaluation, which shows whether
    // intermediates are cleaned up.
    void renderBand(const Rect*, int64_t) override { throw std::bad_alloc(); }
};

// Fixture: a 6 × 5, 8-bit, four-component source with red 100, green x and blue y, plus a
// destination of the same shape. TearDown checks that no memory blocks or image handles are left
// alive.
struct EvaluateTest : ::testing::Test {
    void SetUp() override {
        // Two CPUs, so band rendering may run on more than one thread.
        host.threading().setNumCPUs(2);
        format.bitDepth = 8;
        format.components = 4;
        source.allocateLike(format, area);
        destination.allocateLike(format, area);
        for (int32_t y = area.y1; y < area.y2; ++y)
            for (int32_t x = area.x1; x < area.x2; ++x) {
                uint8_t* p = reinterpret_cast<uint8_t*>(support::pixelAddress(source, x, y));
                p[0] = 100, p[1] = uint8_t(x), p[2] = uint8_t(y), p[3] = 255;
            }
    }
    void TearDown() override {
        source.releasePixels();
        destination.releasePixels();
        source.memory.release();
        destination.memory.release();
        EXPECT_EQ(host.memory().liveBlocks(), 0u);
        EXPECT_EQ(host.imageMemory().liveHandles(), 0u);
    }
    // Every node asked for its rectangle, as graph preparation would.
    static void ask(std::initializer_list<FilterBase*> nodes, const Rect& rect) {
        // Setting requestedRect directly stands in for region requests, so each test picks its own
        // rectangles.
        for (FilterBase* n : nodes) n->requestedRect = rect;
    }
    // The destination is borrowed into the slot. The return value is the writable flag that
    // evaluate reports back.
    bool evaluateInto(FilterBase& root) {
        ImageSlot slot;
        slot.cpu = ImageHandle::borrowed(&destination);
        bool writable = false;
        root.evaluate(&adaptor, &destination, &slot, &writable, 0);
        return writable;
    }
    int red(const ImageLayer& image, int32_t x, int32_t y) {
        // Red is the first byte of each 8-bit pixel.
        return *reinterpret_cast<uint8_t*>(support::pixelAddress(image, x, y));
    }

    testhost::TestHost host;
    testhost::Effect& effect = host.createEffect("OfxImageEffectContextFilter");
    support::StubEffect adaptor;
    // Layers copy the host's suites when made, so the effect is attached first.
    bool attached = (adaptor.attach(host.ofxHost(), effect.handle(), nullptr, nullptr), true);
    const Rect area{0, 0, 6, 5};
    ImageLayer format{&adaptor};
    ImageLayer source{&adaptor};
    ImageLayer destination{&adaptor};
};

TEST_F(EvaluateTest, PointFilterOverLeafReadsTheSourceInPlace) {
    FilterLayer leaf(&source);
    AddRedFilter root(&leaf, 5);
    ask({&leaf, &root}, area);
    // The destination is writable, because the root rendered into it and no one else holds it.
    EXPECT_TRUE(evaluateInto(root));
    EXPECT_EQ(root.outputData, destination.data);
    // The in-place root reads the leaf's pixels directly, and source keeps red 100 while the
    // destination gets 105.
    EXPECT_EQ(root.inputData, source.data);  // a view, not a copy
    EXPECT_EQ(red(destination, 3, 2), 105);
    EXPECT_EQ(red(source, 3, 2), 100);
}

TEST_F(EvaluateTest, SingleConsumerChainRendersIntoTheDestination) {
    FilterLayer leaf(&source);
    AddRedFilter inner(&leaf, 5), root(&inner, 7);
    ask({&leaf, &inner, &root}, area);
    evaluateInto(root);
    // The lone consumer lets inner render straight into the destination, and root then adds in
    // place: 100 + 5 + 7 = 112.
    EXPECT_EQ(inner.outputData, destination.data);
    EXPECT_EQ(root.inputData, destination.data);
    EXPECT_EQ(root.outputData, destination.data);
    EXPECT_EQ(red(destination, 0, 0), 112);
}

TEST_F(EvaluateTest, InputBufferBecomesTheOutputBelowAnEmptyImage) {
    FilterLayer leaf(&source);
    AddRedFilter low(&leaf, 1), mid(&low, 2), root(&mid, 4, /*inPlace=*/false);
    ask({&leaf, &low, &mid, &root}, area);
    evaluateInto(root);
    // Root is not in place, so its input cannot be the destination. mid and low share one buffer
    // instead: 100 + 1 + 2 + 4 = 107.
    EXPECT_NE(mid.outputData, destination.data);
    EXPECT_EQ(mid.outputData, mid.inputData);
    EXPECT_EQ(low.outputData, mid.outputData);
    EXPECT_EQ(red(destination, 5, 4), 107);
}

TEST_F(EvaluateTest, NoReuseOfAnInputWithTwoConsumers) {
    FilterLayer leaf(&source);
    AddRedFilter shared(&leaf, 1);
    // The same node feeds both inputs, so it has two consumer edges and its buffer is never handed
    // over for reuse.
    AddRedFilter root({&shared, &shared}, 0);
    ask({&leaf, &shared, &root}, area);
    evaluateInto(root);
    EXPECT_EQ(shared.renders.load(), 1);
    EXPECT_NE(shared.outputData, destination.data);
    EXPECT_EQ(red(destination, 1, 1), 202);  // 101 from each edge
}

TEST_F(EvaluateTest, ContainedInputRendersIntoAViewOfTheDestination) {
    FilterLayer leaf(&source);
    AddRedFilter inner(&leaf, 5), root(&inner, 0);
    leaf.requestedRect = area;
    root.requestedRect = area;
    // Inner is asked for a 3 × 2 rectangle inside root's area, so its output can be a view into
    // the destination starting at pixel (1, 1).
    inner.requestedRect = Rect{1, 1, 4, 3};
    evaluateInto(root);
    EXPECT_EQ(inner.outputBounds, (Rect{1, 1, 4, 3}));
    EXPECT_EQ(inner.outputData, support::pixelAddress(destination, 1, 1));
}

TEST_F(EvaluateTest, InputsRunLargestExcessFirst) {
    std::vector<const FilterBase*> log;
    FilterLayer leaf(&source);
    Logged a({&leaf}, &log), b({&leaf}, &log), c({&leaf}, &log), d({&leaf}, &log);
    Logged root({&a, &b, &c, &d}, &log, false);
    ask({&leaf, &a, &b, &c, &d, &root}, area);
    // bytes of each input: 4 * 30 = 120; excess over it decides.
    a.peakMemory = 120;
    b.peakMemory = 500;
    c.peakMemory = 120;
    d.peakMemory = 900;
    evaluateInto(root);
    EXPECT_EQ(log, (std::vector<const FilterBase*>{&d, &b, &a, &c, &root}));
}

TEST_F(EvaluateTest, SharedResultIsComputedOnceAndDroppedAfterTheLastConsumer) {
    FilterLayer leaf(&source);
    AddRedFilter shared(&leaf, 1);
    ask({&leaf, &shared}, area);
    // Two stand-in consumers so the engine keeps the result for the second.
    AddRedFilter first(&shared, 0), second(&shared, 0);
    ask({&first, &second}, area);

    ImageSlot one, two;
    one.cpu = ImageHandle::owning(new ImageLayer(&adaptor));
    bool writable = true;
    shared.evaluate(&adaptor, &destination, &one, &writable, 1);
    // The result is kept for the second consumer, so the first may not write to it.
    EXPECT_FALSE(writable);
    EXPECT_FALSE(shared.cachedResult.empty());

    two.cpu = ImageHandle::owning(new ImageLayer(&adaptor));
    writable = true;
    shared.evaluate(&adaptor, &destination, &two, &writable, 1);
    EXPECT_FALSE(writable);
    EXPECT_EQ(shared.renders.load(), 1);
    // The second request gets the cached image itself, and that empties the cache.
    EXPECT_EQ(two.cpu.get(), one.cpu.get());
    EXPECT_TRUE(shared.cachedResult.empty());
    EXPECT_EQ(shared.requestCount, 2u);
}

TEST_F(EvaluateTest, CachedResultIsCopiedIntoAnImageThatHasPixels) {
    FilterLayer leaf(&source);
    AddRedFilter shared(&leaf, 3);
    AddRedFilter first(&shared, 0), second(&shared, 0);
    ask({&leaf, &shared, &first, &second}, area);
    ImageSlot one;
    one.cpu = ImageHandle::owning(new ImageLayer(&adaptor));
    bool writable = true;
    shared.evaluate(&adaptor, &destination, &one, &writable, 1);
    writable = true;
    // This slot borrows the destination, which already has pixels, so the cached result is copied
    // in: 100 + 3 = 103. It stays not writable, and shared renders only once.
    EXPECT_FALSE(evaluateInto(shared));
    EXPECT_EQ(shared.renders.load(), 1);
    EXPECT_EQ(red(destination, 2, 2), 103);
}

TEST_F(EvaluateTest, EmptyRequestIsNotRenderedButItsInputsRun) {
    FilterLayer leaf(&source);
    AddRedFilter inner(&leaf, 1), root(&inner, 1, false);
    // Root is not asked, so its rectangle stays empty. It renders nothing, yet inner still runs
    // once.
    ask({&leaf, &inner}, area);
    ImageSlot slot;
    slot.cpu = ImageHandle::owning(new ImageLayer(&adaptor));
    bool writable = true;
    root.evaluate(&adaptor, &destination, &slot, &writable, 0);
    EXPECT_EQ(inner.renders.load(), 1);
    EXPECT_EQ(root.renders.load(), 0);
}

TEST_F(EvaluateTest, ClearBelowAFilterGetsPixelsShapedLikeTheContext) {
    ClearFilter clear;
    AddRedFilter root(&clear, 9, false);
    ask({&clear, &root}, area);
    evaluateInto(root);
    // Clear gives red 0 at every pixel, so only root's 9 remains. Root still got an input buffer.
    EXPECT_EQ(red(destination, 4, 4), 9);
    EXPECT_NE(root.inputData, nullptr);
}

TEST_F(EvaluateTest, GraphStageCountsComputedNodesOnly) {
    FilterLayer leaf(&source);
    AddRedFilter shared(&leaf, 1);
    AddRedFilter root({&shared, &shared}, 0);
    ask({&leaf, &shared, &root}, area);
    // Stage 1 is reset so that only this evaluation counts.
    adaptor.progressStages[1] = {};
    evaluateInto(root);
    EXPECT_EQ(adaptor.progressStages[1].done, 2u);  // shared once, root once, leaf weighs 0
}

TEST_F(EvaluateTest, FailureReleasesEveryIntermediate) {
    FilterLayer leaf(&source);
    AddRedFilter low(&leaf, 1);
    Throwing high(&low, 1, false);
    AddRedFilter root(&high, 1, false);
    ask({&leaf, &low, &high, &root}, area);
    // The baseline includes SetUp's source and destination, so only intermediates made during
    // evaluation can change the count.
    const size_t before = host.memory().liveBlocks() + host.imageMemory().liveHandles();
    EXPECT_THROW(evaluateInto(root), std::bad_alloc);
    // Equal counts after the throw mean low's output and any other buffer made on the way were
    // released.
    EXPECT_EQ(host.memory().liveBlocks() + host.imageMemory().liveHandles(), before);
}

}  // namespace

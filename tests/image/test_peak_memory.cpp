/*
 * Tests of the peak-memory estimate for a node, counted in bytes as pixel area times the bytes per
 * pixel. The expected numbers follow one model. While an input is evaluated, the peak is that
 * input's own peak plus the results of inputs already done. At the end, the peak is every input's
 * result plus the node's own result and scratch. Inputs run in the order that keeps this lowest.
 * estimatePeakMemory walks a graph so that each input is sized before its consumer, and it never
 * lowers a peak already stored.
 */
#include <gtest/gtest.h>

#include "image/Graph.h"
#include "tests/image/GraphTestNodes.h"

namespace {

using graphtest::Graph;
using graphtest::TestNode;
using ZQ::Image::FilterBase;
using ZQ::Image::nodePeakMemory;
using ZQ::Image::PixelFormat;
using ZQ::Image::Rect;

// One byte per pixel, so a rectangle of n pixels holds n bytes.
PixelFormat grey8() {
    PixelFormat format;
    format.components = 1;
    format.componentType = ZQ::Image::ComponentUnsignedByte;
    return format;
}

// A one-row rectangle n pixels wide; under grey8 it holds n bytes.
Rect pixels(int32_t n) { return Rect{0, 0, n, 1}; }

TEST(NodePeakMemory, OneInputPeaksWhileEvaluatedOrAtTheEnd) {
    struct Case {
        uint64_t scratch, expected;
    };
    // The end cost is 400 input + 400 node + scratch. With scratch 199 that is 999, below the
    // input's peak of 1000; with scratch 300 it is 1100, above it.
    for (const Case& c : {Case{0, 1000}, Case{199, 1000}, Case{300, 1100}}) {
        Graph g;
        TestNode* input = g.add("input");
        TestNode* node = g.add("node", {input});
        input->requestedRect = pixels(400);
        input->peakMemory = 1000;
        node->requestedRect = pixels(400);
        node->scratch = c.scratch;
        // Streaming the scratch value names the failing case.
        EXPECT_EQ(nodePeakMemory(node, nullptr, grey8()), c.expected) << c.scratch;
    }
}

TEST(NodePeakMemory, TheInputThatNeedsMostBeyondItsResultGoesFirst) {
    // Input 1 first: max(900, 400 + 500); input 0 first would give 400 + 900.
    Graph g;
    TestNode* in0 = g.add("in0");
    TestNode* in1 = g.add("in1");
    TestNode* node = g.add("node", {in0, in1});
    in0->requestedRect = pixels(400);
    in0->peakMemory = 500;
    in1->requestedRect = pixels(400);
    in1->peakMemory = 900;
    // The node's own rectangle is still unset here, so the end cost is 400 + 400 = 800, below 900.
    EXPECT_EQ(nodePeakMemory(node, nullptr, grey8()), 900u);

    node->requestedRect = pixels(200);
    // With a 200-byte result the end cost becomes 400 + 400 + 200 = 1000, which now exceeds the
    // 900 of either evaluation.
    EXPECT_EQ(nodePeakMemory(node, nullptr, grey8()), 1000u);
}

TEST(NodePeakMemory, SizesCountComponentsAndTypeAndSaturate) {
    Graph g;
    TestNode* node = g.add("node");
    node->requestedRect = Rect{0, 0, 10, 10};
    PixelFormat format;
    format.components = 4;
    format.componentType = ZQ::Image::ComponentFloat;
    // 100 pixels × 4 components × 4 bytes = 1600.
    EXPECT_EQ(nodePeakMemory(node, nullptr, format), 1600u);

    // Pixels beyond int32 areas, then beyond any byte count.
    node->requestedRect = Rect{0, 0, 70000, 70000};
    // The 4ull makes the product 64-bit, because 70000 × 70000 alone is larger than int32 can
    // hold.
    EXPECT_EQ(nodePeakMemory(node, nullptr, format), 4ull * 4 * 70000 * 70000);
    TestNode* consumer = g.add("consumer", {node});
    node->requestedRect = ZQ::Image::unboundedRect();
    consumer->requestedRect = pixels(10);
    consumer->scratch = 5;
    // The unbounded input's result is too large for any byte count, so the sum stops at UINT64_MAX
    // instead of wrapping.
    EXPECT_EQ(nodePeakMemory(consumer, nullptr, format), UINT64_MAX);
}

TEST(EstimatePeakMemory, InputsAreSizedBeforeTheirConsumersAndEstimatesOnlyGrow) {
    Graph g;
    TestNode* leaf = g.add("leaf");
    TestNode* left = g.add("left", {leaf});
    TestNode* right = g.add("right", {leaf});
    TestNode* root = g.add("root", {left, right});
    leaf->requestedRect = pixels(100);
    leaf->scratch = 1000;
    left->requestedRect = pixels(50);
    right->requestedRect = pixels(10);
    root->requestedRect = pixels(10);
    right->peakMemory = 5000;

    // One call fills peakMemory for the whole graph under root.
    ZQ::Image::estimatePeakMemory(root, nullptr, grey8());

    // The leaf has no inputs: 100 result + 1000 scratch.
    EXPECT_EQ(leaf->peakMemory, 1100u);
    // max(1100 while the leaf runs, 100 + 50 at the end) = 1100.
    EXPECT_EQ(left->peakMemory, 1100u);
    // The walk would estimate 1100 for right, but its stored 5000 is larger and is kept.
    EXPECT_EQ(right->peakMemory, 5000u);
    // right first (excess 4990): max(5000, 10 + 1100, 10 + 50 + 10).
    EXPECT_EQ(root->peakMemory, 5000u);
}

}  // namespace

/*
 * Tests of requestRegion, which records the rectangle asked of a node and passes what the node
 * needs on to its inputs. The fixture gives each node a cached result and a request count of 3, so
 * untouched shows whether a request reached a node. An empty request only clears the node. A
 * request is merged into the node's earlier rectangle, and inputs are asked again only when that
 * rectangle grows. A node's margin and shift change what its inputs are asked for, and a node
 * shared by two consumers ends with the union of their requests.
 */
#include <gtest/gtest.h>

#include "image/Graph.h"
#include "tests/image/GraphTestNodes.h"

namespace {

using graphtest::Graph;
using graphtest::TestNode;
using ZQ::Image::FilterBase;
using ZQ::Image::Rect;
using ZQ::Image::requestRegion;

// node takes input; both hold a cached result and a request count.
class RequestRegion : public ::testing::Test {
protected:
    // Both nodes start out as though already requested and cached, so every change a request makes
    // can be seen.
    void SetUp() override {
        hold(input);
        hold(node);
    }
    void hold(FilterBase* n) {
        // The cache borrows the fixture's image, so clearing it never destroys anything.
        n->cachedResult.device = ZQ::Image::DeviceImageHandle::borrowed(&image);
        n->requestCount = 3;
    }
    // A node counts as untouched only if its count is still 3 and it still holds a result.
    bool untouched(const FilterBase* n) const { return n->requestCount == 3 && !n->cachedResult.empty(); }

    ZQ::Image::DeviceImage image;
    Graph g;
    TestNode* input = g.add("input");
    TestNode* node = g.add("node", {input});
};

TEST_F(RequestRegion, AnEmptyRectangleOnlyDropsTheCache) {
    requestRegion(node, Rect{});
    // The second rectangle has zero width, so it counts as empty as well.
    requestRegion(node, Rect{5, 0, 5, 10});
    EXPECT_TRUE(node->cachedResult.empty());
    // The request count drops to 0 along with the cache.
    EXPECT_EQ(node->requestCount, 0u);
    EXPECT_TRUE(ZQ::Image::isEmpty(node->requestedRect));
    // An empty request does not travel to the inputs.
    EXPECT_TRUE(untouched(input));
}

TEST_F(RequestRegion, GrowsToTheUnionAndAsksInputsForAllOfIt) {
    requestRegion(node, Rect{0, 0, 10, 10});
    EXPECT_EQ(input->requestedRect, (Rect{0, 0, 10, 10}));

    hold(input);
    requestRegion(node, Rect{5, 5, 20, 20});
    EXPECT_EQ(node->requestedRect, (Rect{0, 0, 20, 20}));
    ASSERT_EQ(node->asked.size(), 2u);
    // On growth, the node asks for its whole new rectangle, not just the part that was added.
    EXPECT_EQ(node->asked[1].first, (Rect{0, 0, 20, 20}));
    EXPECT_EQ(input->requestedRect, (Rect{0, 0, 20, 20}));
    EXPECT_FALSE(untouched(input));

    hold(node);
    hold(input);
    // This request lies inside what the node already has: its cache is still dropped, but its
    // inputs are not asked again.
    requestRegion(node, Rect{2, 2, 8, 8});
    EXPECT_EQ(node->requestedRect, (Rect{0, 0, 20, 20}));
    EXPECT_FALSE(untouched(node));
    EXPECT_TRUE(untouched(input));
    EXPECT_EQ(node->asked.size(), 2u);
}

TEST_F(RequestRegion, AnUnboundedRequestPassesNothingOnLater) {
    requestRegion(node, ZQ::Image::unboundedRect());
    EXPECT_TRUE(ZQ::Image::isUnbounded(input->requestedRect));
    hold(input);
    // An unbounded rectangle already covers everything, so nothing new reaches the input.
    requestRegion(node, Rect{-5, -5, 5, 5});
    EXPECT_TRUE(ZQ::Image::isUnbounded(node->requestedRect));
    EXPECT_TRUE(untouched(input));
}

TEST_F(RequestRegion, InputsGetWhatTheNodeNeedsOfThem) {
    node->margin = 3;
    requestRegion(node, Rect{0, 0, 10, 10});
    // A margin of 3 widens the request by 3 on every side.
    EXPECT_EQ(input->requestedRect, (Rect{-3, -3, 13, 13}));
    node->margin = 1;
    requestRegion(node, Rect{INT_MAX - 2, 0, INT_MAX, 1});
    // The new ask, with margin 1, is {INT_MAX−3, −1, INT_MAX, 2}. Its right edge stops at INT_MAX
    // instead of overflowing, and the union with the earlier {−3, −3, 13, 13} gives this.
    EXPECT_EQ(input->requestedRect, (Rect{-3, -3, INT_MAX, 13}));
}

TEST(RequestRegionGraph, ANodeReachedThroughTwoConsumersEndsWithTheUnion) {
    Graph g;
    FilterBase* leaf = g.add("leaf");
    TestNode* left = g.add("left", {leaf});
    TestNode* right = g.add("right", {leaf});
    right->margin = 2;
    TestNode* root = g.add("root", {left, right});
    // With this shift, right is asked for the request moved 100 along x, while left is asked for
    // it unmoved.
    root->shift = 100;

    requestRegion(root, Rect{0, 0, 10, 10});

    EXPECT_EQ(left->requestedRect, (Rect{0, 0, 10, 10}));
    EXPECT_EQ(right->requestedRect, (Rect{100, 0, 110, 10}));
    // The union of left's {0, 0, 10, 10} and right's {100, 0, 110, 10} widened by right's margin
    // of 2, which is {98, −2, 112, 12}.
    EXPECT_EQ(leaf->requestedRect, (Rect{0, -2, 112, 12}));
}

}  // namespace

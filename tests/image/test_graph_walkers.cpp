/*
 * Tests of the two graph walkers over nodes made by the test Graph. PreorderWalker yields a node
 * before its inputs, and DepthFirstWalker yields a node after its inputs. The preorder and
 * postorder helpers collect each walk into a list. The Diamond fixture gives top the input left
 * twice and gives bottom two consumers, so the expected lists show that every node appears once. A
 * further test swaps a node mid-walk and checks where the walk goes on from there.
 */
#include <gtest/gtest.h>

#include "image/GraphWalkers.h"
#include "tests/image/GraphTestNodes.h"

namespace {

using graphtest::Graph;
using graphtest::Nodes;
using ZQ::Image::DepthFirstWalker;
using ZQ::Image::FilterBase;
using ZQ::Image::PreorderWalker;

Nodes preorder(FilterBase* start) {
    Nodes visited;
    // PreorderWalker is driven by done/current/step: current is only read while done is false, and
    // step moves to the next unseen node.
    for (PreorderWalker walker(start); !walker.done(); walker.step()) visited.push_back(walker.current());
    return visited;
}

Nodes postorder(FilterBase* start) {
    Nodes finished;
    DepthFirstWalker walker(start);
    while (FilterBase* node = walker.next()) finished.push_back(node);
    return finished;
}

// top takes left and right, which both take bottom; top also takes left twice.
class Diamond : public ::testing::Test {
protected:
    Graph g;
    FilterBase* bottom = g.add("bottom");
    FilterBase* left = g.add("left", {bottom});
    FilterBase* right = g.add("right", {bottom});
    FilterBase* top = g.add("top", {left, right, left});
};

TEST_F(Diamond, PreorderVisitsEachNodeOnceStartFirstLastInputFirst) {
    // Right follows top, so inputs come off last-listed first. Left is listed twice but appears
    // once, and bottom, shared by left and right, appears only under right.
    EXPECT_EQ(preorder(top), (Nodes{top, right, bottom, left}));
}

TEST_F(Diamond, PostorderFinishesInputsInOrderAndTheStartLast) {
    // Bottom finishes before left because a node finishes only after all its inputs. When right
    // reaches bottom it is already finished, so right follows left directly.
    EXPECT_EQ(postorder(top), (Nodes{bottom, left, right, top}));
    // Starting at right walks only right's own inputs; left and top are never reached.
    EXPECT_EQ(postorder(right), (Nodes{bottom, right}));
}

TEST_F(Diamond, PreorderGoesOnFromAReplacementAndCountsItSeen) {
    FilterBase* leaf = g.add("leaf");
    FilterBase* other = g.add("other", {leaf, bottom});
    Nodes visited;
    PreorderWalker walker(top);
    for (; !walker.done(); walker.step()) {
        // Swapping right for other makes the walk go on into other's inputs, last-listed first
        // (bottom, then leaf), instead of into right's.
        if (walker.current() == right) walker.replaceCurrent(other);
        visited.push_back(walker.current());
    }
    // other's inputs come before left, which was waiting on the stack.
    EXPECT_EQ(visited, (Nodes{top, other, bottom, leaf, left}));
    // The replacement is counted as seen, so it could not be visited again later in the walk.
    EXPECT_TRUE(walker.hasSeen(other));
}

TEST(GraphWalkers, ASingleNodeIsTheWholeWalk) {
    Graph g;
    FilterBase* leaf = g.add("leaf");
    EXPECT_EQ(preorder(leaf), (Nodes{leaf}));
    EXPECT_EQ(postorder(leaf), (Nodes{leaf}));
}

}  // namespace

/*
 * Checks the three edge-editing helpers on one fixture graph. Every edit must keep a node's inputs
 * list and each input's consumers list mirroring each other, duplicates included, and leave
 * unrelated entries in their original order.
 */
#include <gtest/gtest.h>

#include "image/Graph.h"
#include "tests/image/GraphTestNodes.h"

namespace {

using graphtest::Graph;
using graphtest::Nodes;
using ZQ::Image::FilterBase;

// a and b are leaves; twice takes a, b, a; other takes a after it.
class Edges : public ::testing::Test {
protected:
    Graph g;
    FilterBase* a = g.add("a");
    FilterBase* b = g.add("b");
    FilterBase* first = g.add("first", {a});
    FilterBase* twice = g.add("twice", {a, b, a});
    FilterBase* other = g.add("other", {a});
};

TEST_F(Edges, RemovingAConsumerEdgeTakesEveryOccurrenceAndKeepsTheOrder) {
    ASSERT_EQ(a->consumers, (Nodes{first, twice, twice, other}));
    ZQ::Image::removeConsumerEdge(a, twice);
    EXPECT_EQ(a->consumers, (Nodes{first, other}));
    EXPECT_EQ(twice->inputs, (Nodes{b}));
    EXPECT_EQ(b->consumers, (Nodes{twice}));
}

TEST_F(Edges, DetachingLeavesTheInputsOtherConsumersInOrder) {
    ZQ::Image::detachFromInputs(twice);
    EXPECT_TRUE(twice->inputs.empty());
    EXPECT_EQ(a->consumers, (Nodes{first, other}));
    EXPECT_TRUE(b->consumers.empty());
}

TEST_F(Edges, MergingAnInputTakesOverItsInputs) {
    FilterBase* outer = g.add("outer", {b, twice});
    // twice's inputs replace all of outer's inputs. So outer's own edge from b goes, and outer is
    // appended to a's consumers once per occurrence of a.
    ZQ::Image::mergeInput(outer, twice);
    EXPECT_EQ(outer->inputs, (Nodes{a, b, a}));
    EXPECT_EQ(a->consumers, (Nodes{first, other, outer, outer}));
    EXPECT_EQ(b->consumers, (Nodes{outer}));
    EXPECT_TRUE(twice->inputs.empty());
    EXPECT_TRUE(twice->consumers.empty());
}

}  // namespace

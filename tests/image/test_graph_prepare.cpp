/*
 * Checks the two graph-preparation passes on hand-built graphs. pruneDeadConsumers cuts edges from
 * nodes the root cannot reach, and simplifyGraph merges equivalent nodes, removes bypassed nodes
 * and fuses a node with one of its inputs. Nodes count as equivalent here only when name, integer
 * parameter and input list all match. TestNode adds a bypass input index and scripted fuse
 * answers, and records which inputs it was asked about. Each check looks at both the inputs and
 * the consumers side of an edge.
 */
#include <gtest/gtest.h>

#include "image/Graph.h"
#include "tests/image/GraphTestNodes.h"

namespace {

using graphtest::Graph;
using graphtest::Nodes;
using graphtest::TestNode;
using ZQ::Image::FilterBase;
using ZQ::Image::pruneDeadConsumers;
using ZQ::Image::simplifyGraph;

TEST(PruneDeadConsumers, AChainTheRootDoesNotTakeLeavesItsSource) {
    Graph g;
    FilterBase* source = g.add("source");
    FilterBase* live = g.add("live", {source});
    FilterBase* dead1 = g.add("matte", {source});
    FilterBase* dead2 = g.add("matte", {source});
    FilterBase* deadTail = g.add("unmasked", {dead2, live});
    FilterBase* root = g.add("root", {live, source});

    // dead1, dead2 and deadTail cannot be reached from root, so their edges into live nodes are
    // cut. That leaves source and live with only reachable consumers.
    pruneDeadConsumers(root);

    EXPECT_EQ(source->consumers, (Nodes{live, root}));
    EXPECT_EQ(live->consumers, (Nodes{root}));
    // The dead nodes keep their edges among themselves.
    EXPECT_TRUE(dead1->inputs.empty());
    EXPECT_TRUE(dead2->inputs.empty());
    EXPECT_EQ(deadTail->inputs, (Nodes{dead2}));
    EXPECT_EQ(dead2->consumers, (Nodes{deadTail}));
}

TEST(SimplifyGraph, MergesSameNamedNodesOverTheSameInputsOnlyWithEqualParameters) {
    struct Case {
        const char* name2;
        int parameter2;
        bool swapInputs;
        bool merged;
    };
    // A merge needs the same name, the same parameter and the same inputs in the same order, so
    // {b, a} does not match {a, b}.
    const Case cases[] = {
        {"blend", 1, false, true},
        {"blend", 2, false, false},
        {"other", 1, false, false},
        {"blend", 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name2 << " " << c.parameter2 << " " << c.swapInputs);
        Graph g;
        FilterBase* a = g.add("a");
        FilterBase* b = g.add("b");
        FilterBase* first = g.add("blend", {a, b}, 1);
        FilterBase* second = c.swapInputs ? g.add(c.name2, {b, a}, c.parameter2) : g.add(c.name2, {a, b}, c.parameter2);
        FilterBase* user = g.add("user", {second});
        FilterBase* root = g.add("root", {first, user});

        simplifyGraph(root);

        if (c.merged) {
            // The later duplicate is folded into the earlier one, which gains user as a consumer
            // after root. second is left with no edges.
            EXPECT_EQ(user->inputs, (Nodes{first}));
            EXPECT_EQ(first->consumers, (Nodes{root, user}));
            EXPECT_EQ(a->consumers, (Nodes{first}));
            EXPECT_EQ(b->consumers, (Nodes{first}));
            EXPECT_TRUE(second->inputs.empty());
            EXPECT_TRUE(second->consumers.empty());
        } else {
            EXPECT_EQ(user->inputs, (Nodes{second}));
            EXPECT_EQ(first->consumers, (Nodes{root}));
            EXPECT_EQ(a->consumers.size(), 2u);
        }
    }
}

TEST(SimplifyGraph, MergingCascadesToConsumersThatNowShareTheirInputs) {
    Graph g;
    FilterBase* leaf = g.add("leaf");
    FilterBase* p1 = g.add("p", {leaf});
    FilterBase* p2 = g.add("p", {leaf});
    FilterBase* q1 = g.add("q", {p1});
    FilterBase* q2 = g.add("q", {p2});
    FilterBase* r1 = g.add("r", {q1, leaf});
    FilterBase* r2 = g.add("r", {q2, leaf});
    FilterBase* root = g.add("root", {r1, r2});

    // Merging p2 into p1 gives q1 and q2 the same input, so they merge in turn, and then r1 and r2
    // do. root ends up reading r1 twice.
    simplifyGraph(root);

    EXPECT_EQ(root->inputs, (Nodes{r1, r1}));
    EXPECT_EQ(r1->inputs, (Nodes{q1, leaf}));
    EXPECT_EQ(q1->inputs, (Nodes{p1}));
    EXPECT_EQ(leaf->consumers, (Nodes{p1, r1}));
    EXPECT_EQ(q1->consumers, (Nodes{r1}));
    EXPECT_EQ(r1->consumers, (Nodes{root, root}));
}

TEST(SimplifyGraph, TheRootIsNeverMergedAway) {
    Graph g;
    FilterBase* leaf = g.add("leaf");
    FilterBase* stray = g.add("twin", {leaf});
    FilterBase* root = g.add("twin", {leaf});

    simplifyGraph(root);  // not pruned first: stray still consumes leaf

    // stray matches root, yet root is neither replaced by it nor absorbs it.
    EXPECT_EQ(root->inputs, (Nodes{leaf}));
    EXPECT_EQ(stray->inputs, (Nodes{leaf}));
}

TEST(SimplifyGraph, BypassesHandTheirConsumersTheInputPassedOn) {
    Graph g;
    FilterBase* a = g.add("a");
    FilterBase* b = g.add("b");
    TestNode* inner = g.add("inner", {a, b});
    // inner passes on its input 1, b. outer passes on its input 0, which is b once inner is gone,
    // so both of outer's consumers end up reading b directly.
    inner->bypass = 1;
    TestNode* outer = g.add("outer", {inner});
    outer->bypass = 0;
    FilterBase* side = g.add("side", {outer});
    FilterBase* root = g.add("root", {outer, side});

    simplifyGraph(root);

    EXPECT_EQ(root->inputs, (Nodes{b, side}));
    EXPECT_EQ(side->inputs, (Nodes{b}));
    EXPECT_EQ(b->consumers, (Nodes{side, root}));
    EXPECT_TRUE(a->consumers.empty());
    EXPECT_TRUE(inner->inputs.empty() && inner->consumers.empty());
    EXPECT_TRUE(outer->inputs.empty() && outer->consumers.empty());
}

TEST(SimplifyGraph, TheRootAndOutOfRangeInputsAreNotBypassed) {
    Graph g;
    FilterBase* a = g.add("a");
    TestNode* odd = g.add("odd", {a});
    // odd names input 1 but has only input 0, so the index is out of range and odd stays. The root
    // stays too, although its index is valid.
    odd->bypass = 1;
    TestNode* root = g.add("root", {odd});
    root->bypass = 0;

    simplifyGraph(root);

    EXPECT_EQ(root->inputs, (Nodes{odd}));
    EXPECT_EQ(odd->inputs, (Nodes{a}));
}

TEST(SimplifyGraph, FusionFollowsTheAnswersInInputOrder) {
    struct Case {
        int32_t answer0, answer1;
        size_t asked;
        int fusedInput;  // -1 none
    };
    // Inputs are asked in order. An answer of 1 fuses with that input and stops; 2 stops without
    // fusing; 0 or 7 moves on to the next input. So {2, 1} asks once and fuses nothing, while {7,
    // 2} asks twice and fuses nothing.
    const Case cases[] = {
        {0, 0, 2, -1},
        {1, 1, 1, 0},
        {2, 1, 1, -1},
        {0, 1, 2, 1},
        {7, 2, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.answer0 << " " << c.answer1);
        Graph g;
        FilterBase* leaves[2] = {g.add("l0"), g.add("l1")};
        FilterBase* in[2] = {g.add("m", {leaves[0]}), g.add("m", {leaves[1]}, 1)};
        TestNode* root = g.add("root", {in[0], in[1]});
        root->fuseAnswers = {{in[0], c.answer0}, {in[1], c.answer1}};

        simplifyGraph(root);

        EXPECT_EQ(root->fuseAsked.size(), c.asked);
        if (c.fusedInput < 0) {
            EXPECT_EQ(root->inputs, (Nodes{in[0], in[1]}));
            continue;
        }
        FilterBase* fused = in[c.fusedInput];
        // Taking over an input's inputs replaces all of the node's inputs.
        EXPECT_EQ(root->inputs, (Nodes{leaves[c.fusedInput]}));
        EXPECT_EQ(leaves[c.fusedInput]->consumers, (Nodes{root}));
        EXPECT_TRUE(fused->inputs.empty() && fused->consumers.empty());
        // The input that was not fused loses root as a consumer, because root's inputs were
        // replaced wholesale.
        EXPECT_TRUE(in[1 - c.fusedInput]->consumers.empty());
    }
}

TEST(SimplifyGraph, OnlyANodeWithOneConsumerFusesAndOnlyWithAnInputOfItsOwn) {
    Graph g;
    FilterBase* leaf = g.add("leaf");
    FilterBase* shared = g.add("shared", {leaf});
    TestNode* fuser = g.add("fuser", {shared});
    TestNode* twoUsers = g.add("twoUsers", {leaf});
    FilterBase* other = g.add("other", {shared, twoUsers});
    FilterBase* root = g.add("root", {fuser, other, twoUsers});
    // fuser is asked about shared and answers 1, but shared also feeds other, so no fusion
    // happens. twoUsers feeds both other and root, so it is never asked at all.
    fuser->fuseAnswers = {{shared, 1}};
    twoUsers->fuseAnswers = {{leaf, 1}};

    simplifyGraph(root);

    EXPECT_EQ(fuser->fuseAsked, (Nodes{shared}));
    EXPECT_EQ(fuser->inputs, (Nodes{shared}));
    EXPECT_EQ(shared->inputs, (Nodes{leaf}));
    EXPECT_TRUE(twoUsers->fuseAsked.empty());
    EXPECT_EQ(twoUsers->inputs, (Nodes{leaf}));
}

TEST(SimplifyGraph, AFusedNodesNewInputsAreStillWalked) {
    Graph g;
    FilterBase* leaf = g.add("leaf");
    TestNode* pass = g.add("pass", {leaf});
    pass->bypass = 0;
    FilterBase* inner = g.add("inner", {pass});
    TestNode* root = g.add("root", {inner});
    // After root fuses with inner it reads pass, and the walk goes on over that new input. pass's
    // bypass therefore still applies, and root ends on leaf.
    root->fuseAnswers = {{inner, 1}};

    simplifyGraph(root);

    EXPECT_EQ(root->inputs, (Nodes{leaf}));
    EXPECT_EQ(leaf->consumers, (Nodes{root}));
}

}  // namespace

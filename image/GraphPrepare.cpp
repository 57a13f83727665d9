/*
 * Prepares a graph before evaluation. mergeEquivalentNodes works upward from the leaves, breadth
 * first over consumer lists, joining consumers that share identical inputs and are equivalent.
 * bypassAndFuse then walks preorder from the root, splicing out nodes that pass an input through
 * and letting nodes with at most one consumer absorb an input. pruneDeadConsumers removes edges to
 * consumers the root cannot reach.
 */
#include <algorithm>
#include <deque>
#include <unordered_set>

#include "image/Graph.h"
#include "image/GraphWalkers.h"

namespace ZQ::Image {

namespace {

// Hands every consumer edge of from over to to, then cuts from loose.
void replaceNode(FilterBase* from, FilterBase* to) {
    // Every occurrence of from in a consumer's inputs is rewritten, and from's consumer entries
    // move over one per edge, keeping the once-per-edge count.
    for (FilterBase* consumer : from->consumers)
        std::replace(consumer->inputs.begin(), consumer->inputs.end(), from, to);
    to->consumers.insert(to->consumers.end(), from->consumers.begin(), from->consumers.end());
    from->consumers.clear();
    detachFromInputs(from);
}

bool canMerge(const FilterBase* root, const FilterBase* keep, const FilterBase* drop) {
    // The caller goes on holding the root, so it must survive every merge.
    return drop != keep && drop != root && keep->inputs == drop->inputs && keep->isEquivalent(*drop);
}

void mergeEquivalentNodes(FilterBase* root) {
    std::deque<FilterBase*> queue;
    std::unordered_set<FilterBase*> queued;
    for (PreorderWalker walker(root); !walker.done(); walker.step()) {
        FilterBase* node = walker.current();
        // Leaves are where merging starts; the set keeps each node queued once.
        if (node->inputs.empty() && queued.insert(node).second) queue.push_back(node);
    }

    while (!queue.empty()) {
        FilterBase* node = queue.front();
        queue.pop_front();
        std::vector<FilterBase*>& consumers = node->consumers;
        for (size_t p1 = 0; p1 < consumers.size(); ++p1) {
            FilterBase* keep = consumers[p1];
            for (size_t p2 = p1 + 1; p2 < consumers.size();) {
                FilterBase* drop = consumers[p2];
                if (canMerge(root, keep, drop)) {
                    // Taking drop off its inputs shortens this list too.
                    replaceNode(drop, keep);
                    // The scan of later consumers restarts after keep because the list has changed
                    // under it.
                    p2 = p1 + 1;
                } else {
                    ++p2;
                }
            }
            // Each surviving consumer is queued once so that its own consumers are compared in
            // turn, moving the merge up the graph.
            if (queued.insert(keep).second) queue.push_back(keep);
        }
    }
}

bool consumedOnlyBy(const FilterBase* node, const FilterBase* consumer) {
    return std::all_of(node->consumers.begin(), node->consumers.end(),
                       [consumer](const FilterBase* c) { return c == consumer; });
}

void fuseInputs(FilterBase* node) {
    // Fusion is tried only for a node with at most one consumer edge.
    if (node->consumers.size() > 1) return;
    for (size_t i = 0; i < node->inputs.size(); ++i) {
        FilterBase* input = node->inputs[i];
        const int32_t answer = node->fuseWithInput(input);
        // The first input answering 1 or 2 ends the scan; answer 1 on a shared input ends it
        // without merging.
        if (answer == 1) {
            // Emptying a shared input would take it from its other consumers.
            if (consumedOnlyBy(input, node)) mergeInput(node, input);
            return;
        }
        if (answer == 2) return;
    }
}

void bypassAndFuse(FilterBase* root) {
    for (PreorderWalker walker(root); !walker.done(); walker.step()) {
        FilterBase* node = walker.current();
        // The root has no consumers to hand over to and must keep its inputs.
        while (node != root) {
            const int32_t k = node->bypassInput();
            // An index outside the inputs ends bypassing just as -1 does.
            if (k < 0 || size_t(k) >= node->inputs.size()) break;
            FilterBase* passed = node->inputs[size_t(k)];
            replaceNode(node, passed);
            // The walk continues from passed, so passed may itself be bypassed and its inputs are
            // visited.
            walker.replaceCurrent(passed);
            node = passed;
        }
        fuseInputs(node);
    }
}

}  // namespace

void pruneDeadConsumers(FilterBase* root) {
    // A full walk first collects every node the root reaches.
    PreorderWalker live(root);
    while (!live.done()) live.step();

    for (PreorderWalker walker(root); !walker.done(); walker.step()) {
        FilterBase* node = walker.current();
        // i advances only past a kept edge, since removeConsumerEdge erases every entry of that
        // consumer, including position i.
        for (size_t i = 0; i < node->consumers.size();) {
            FilterBase* consumer = node->consumers[i];
            if (live.hasSeen(consumer))
                ++i;
            else
                removeConsumerEdge(node, consumer);
        }
    }
}

void simplifyGraph(FilterBase* root) {
    mergeEquivalentNodes(root);
    bypassAndFuse(root);
}

}  // namespace ZQ::Image

// Walks over the nodes a start node reaches through its input edges, each
// node once however many consumers lead to it.
#pragma once

#include <cstddef>
#include <unordered_set>
#include <vector>

#include "image/FilterBase.h"

namespace ZQ::Image {

// Start node first, then depth first with a node's last input before its
// first. Between steps the current node may be replaced; the walk goes on
// from the replacement's inputs.
class PreorderWalker {
public:
    explicit PreorderWalker(FilterBase* start);

    bool done() const { return current_ == nullptr; }
    FilterBase* current() const { return current_; }
    void step();
    void replaceCurrent(FilterBase* node);

    bool hasSeen(FilterBase* node) const { return seen_.count(node) != 0; }
    const std::unordered_set<FilterBase*>& seen() const { return seen_; }

private:
    std::vector<FilterBase*> stack_;
    std::unordered_set<FilterBase*> seen_;
    FilterBase* current_;
};

// Post-order: a node is finished after its inputs, in input order; the
// start node is finished last.
class DepthFirstWalker {
public:
    explicit DepthFirstWalker(FilterBase* start);

    // The next finished node, or null once every reachable node is finished.
    FilterBase* next();

private:
    struct Frame {
        FilterBase* node;
        size_t nextInput;
    };
    std::vector<Frame> stack_;
    std::unordered_set<FilterBase*> seen_;
};

}  // namespace ZQ::Image

/*
 * Both walkers follow input edges with an explicit stack and a seen set, so shared inputs are
 * visited once and deep graphs cause no recursion. PreorderWalker pushes a node's unseen inputs
 * when stepping off it. DepthFirstWalker keeps a frame per node with the next input to try, and
 * yields the node once all its inputs are done.
 */
#include "image/GraphWalkers.h"

namespace ZQ::Image {

PreorderWalker::PreorderWalker(FilterBase* start) : current_(start) {
    if (start) seen_.insert(start);
}

void PreorderWalker::step() {
    if (!current_) return;
    for (FilterBase* input : current_->inputs)
        if (seen_.insert(input).second) stack_.push_back(input);
    if (stack_.empty()) {
        current_ = nullptr;
        return;
    }
    current_ = stack_.back();
    stack_.pop_back();
}

void PreorderWalker::replaceCurrent(FilterBase* node) {
    current_ = node;
    if (node) seen_.insert(node);
}

DepthFirstWalker::DepthFirstWalker(FilterBase* start) {
    if (!start) return;
    seen_.insert(start);
    stack_.push_back({start, 0});
}

FilterBase* DepthFirstWalker::next() {
    while (!stack_.empty()) {
        Frame& top = stack_.back();
        if (top.nextInput < top.node->inputs.size()) {
            FilterBase* input = top.node->inputs[top.nextInput++];
            if (seen_.insert(input).second) stack_.push_back({input, 0});
            continue;
        }
        FilterBase* finished = top.node;
        stack_.pop_back();
        return finished;
    }
    return nullptr;
}

}  // namespace ZQ::Image

/*
 * Edits graph edges on both ends. An edge is an entry in the consumer's inputs matched by an entry
 * in the input's consumers. Each removal drops every duplicate of an edge at once.
 */
#include <algorithm>

#include "image/Graph.h"

namespace ZQ::Image {

namespace {

void eraseAll(std::vector<FilterBase*>& list, const FilterBase* node) {
    list.erase(std::remove(list.begin(), list.end(), node), list.end());
}

}  // namespace

void removeConsumerEdge(FilterBase* node, FilterBase* consumer) {
    eraseAll(node->consumers, consumer);
    eraseAll(consumer->inputs, node);
}

void detachFromInputs(FilterBase* node) {
    for (FilterBase* input : node->inputs) eraseAll(input->consumers, node);
    node->inputs.clear();
}

void mergeInput(FilterBase* node, FilterBase* input) {
    detachFromInputs(node);
    for (FilterBase* inner : input->inputs) {
        node->inputs.push_back(inner);
        inner->consumers.push_back(node);
    }
    detachFromInputs(input);
}

}  // namespace ZQ::Image

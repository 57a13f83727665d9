/*
 * Orders a node's inputs for evaluation by a key per input: the requested bytes of all inputs,
 * plus this input's peak, minus its own result's bytes. Inputs are then sorted largest key first.
 */
#include "image/EvaluationOrder.h"

#include <algorithm>

namespace ZQ::Image {

uint64_t requestedBytes(const FilterBase& node, int64_t components, int32_t componentType) {
    return imageBytes(components, componentType, node.requestedRect);
}

std::vector<EvaluationOrderEntry> evaluationOrder(const FilterBase& node, int64_t components,
                                                  int32_t componentType) {
    uint64_t sum = 0;
    for (const FilterBase* input : node.inputs) sum += requestedBytes(*input, components, componentType);
    std::vector<EvaluationOrderEntry> order;
    order.reserve(node.inputs.size());
    for (size_t i = 0; i < node.inputs.size(); ++i) {
        FilterBase* input = node.inputs[i];
        order.push_back({input, sum + input->peakMemory - requestedBytes(*input, components, componentType),
                         int64_t(i)});
    }
    // stable_sort keeps inputs with equal keys in input order; for example, keys 5, 9, 5 give the
    // order input 1, input 0, input 2.
    std::stable_sort(order.begin(), order.end(),
                     [](const EvaluationOrderEntry& a, const EvaluationOrderEntry& b) { return a.key > b.key; });
    return order;
}

}  // namespace ZQ::Image

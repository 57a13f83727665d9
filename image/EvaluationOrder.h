// The order in which a node's inputs are evaluated: the input that needs the
// most memory beyond the result it leaves behind goes first, so the peak of
// the whole evaluation stays low.
#pragma once

#include <cstdint>
#include <vector>

#include "image/FilterBase.h"

namespace ZQ::Image {

struct EvaluationOrderEntry {
    FilterBase* input;
    uint64_t key;
    int64_t index;
};

// Bytes of an image with this format over the node's requested rectangle.
uint64_t requestedBytes(const FilterBase& node, int64_t components, int32_t componentType);

// key = sum of the inputs' bytes + the input's peak - its bytes (wrapping),
// largest first, equal keys in input order.
std::vector<EvaluationOrderEntry> evaluationOrder(const FilterBase& node, int64_t components,
                                                  int32_t componentType);

}  // namespace ZQ::Image

#include <algorithm>

#include "image/EvaluationOrder.h"
#include "image/Graph.h"
#include "image/GraphWalkers.h"

namespace ZQ::Image {

namespace {

// Byte sizes saturate, so a sum must not wrap back to something small.
uint64_t addBytes(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

}  // namespace

void requestRegion(FilterBase* node, const Rect& rect) {
    node->cachedResult.release();
    node->requestCount = 0;
    if (isEmpty(rect)) return;

    Rect& requested = node->requestedRect;
    if (!isEmpty(requested)) {
        if (isUnbounded(requested) || contains(requested, rect)) return;
        requested = unite(requested, rect);
    } else {
        requested = rect;
    }
    // Inputs are asked for the whole accumulated region, which a grown
    // neighbourhood may need beyond the part just added.
    for (size_t i = 0; i < node->inputs.size(); ++i)
        requestRegion(node->inputs[i], node->inputRegion(requested, int64_t(i)));
}

uint64_t nodePeakMemory(FilterBase* node, DeviceContext* context, const PixelFormat& format) {
    uint64_t peak = 0;
    uint64_t kept = 0;
    for (const EvaluationOrderEntry& entry : evaluationOrder(*node, format.components, format.componentType)) {
        peak = std::max(peak, addBytes(kept, entry.input->peakMemory));
        kept = addBytes(kept, requestedBytes(*entry.input, format.components, format.componentType));
    }
    const uint64_t last =
        addBytes(addBytes(kept, requestedBytes(*node, format.components, format.componentType)),
                 node->scratchBytes(context, node->requestedRect, format));
    return std::max(peak, last);
}

void estimatePeakMemory(FilterBase* root, DeviceContext* context, const PixelFormat& format) {
    DepthFirstWalker walker(root);
    while (FilterBase* node = walker.next())
        node->peakMemory = std::max(node->peakMemory, nodePeakMemory(node, context, format));
}

}  // namespace ZQ::Image

/*
 * Evaluates a filter graph into a host-owned destination image. It prunes and simplifies the
 * graph, requests the destination's bounds from the root, estimates peak memory, and sets the
 * graph-wide progress stage unless it is locked. It then pulls the root into a slot that borrows
 * the destination.
 */
#include "image/Graph.h"

namespace ZQ::Image {

void evaluateGraph(FilterBase* root, Host::OFX::Host* host, ImageLayer& destination) {
    const Rect window = destination.bounds;
    pruneDeadConsumers(root);
    simplifyGraph(root);
    pruneDeadConsumers(root);
    requestRegion(root, window);
    estimatePeakMemory(root, nullptr, pixelFormatOf(destination));

    const uint64_t weight = root->totalProgressWeight();
    Host::OFX::ProgressStage& graphStage = host->progressStages[1];
    if (!graphStage.locked) {
        graphStage.done = 0;
        // The total equals the whole graph's weight; finishNode adds each node's weight to done.
        graphStage.total = weight;
        graphStage.span = 1;
    }

    // The destination belongs to the host: the slot holds it without owning it.
    ImageSlot slot;
    slot.cpu = ImageHandle::borrowed(&destination);
    bool writable = true;
    root->evaluate(host, &destination, &slot, &writable, 0);
}

}  // namespace ZQ::Image

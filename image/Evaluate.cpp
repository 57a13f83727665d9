/*
 * Pull evaluation of one node on the CPU, plus helpers that the device path shares. evaluateOnCpu
 * first tries the result cached for nodes with several consumers. If there is none, it evaluates
 * the inputs through evaluateInputs and gives the node an output: a view of its held image, the
 * slot of an input planned for in-place work, or a fresh allocation. It renders only into a
 * writable, non-empty output. finishNode then caches the result when needed and advances the
 * progress stages.
 */
#include "image/Evaluate.h"

#include <vector>

#include "image/EvaluateSteps.h"

namespace ZQ::Image {

// Creates an owned, empty layer only when the slot has none.
ImageLayer* ensureCpuImage(Host::OFX::Host* host, ImageSlot* slot) {
    if (!slot->cpu) slot->cpu = ImageHandle::owning(new ImageLayer(host));
    return slot->cpu.get();
}

// In-place work needs non-empty requests on both sides, an input with no held image, the node's
// consent for this index, and a single consumer of the input, so no other consumer reads pixels
// that are being overwritten.
bool mayPlanInPlace(const FilterBase& node, const FilterBase& input, int64_t index) {
    return !isEmpty(node.requestedRect) && !isEmpty(input.requestedRect) && !input.heldImage() &&
           node.canProcessInPlace(index) && input.consumers.size() == 1;
}

ImageLayer* outputTemplate(const FilterBase& node, std::vector<ImageSlot>& slots, ImageLayer* contextImage) {
    // The first input's pixels shape the output when there are inputs and that image has content;
    // otherwise the context image does.
    return !node.inputs.empty() && hasContent(slots[0].cpu.get()) ? slots[0].cpu.get() : contextImage;
}

std::vector<ImageLayer*> cpuImagesOf(std::vector<ImageSlot>& slots) {
    std::vector<ImageLayer*> images;
    images.reserve(slots.size());
    for (ImageSlot& slot : slots) images.push_back(slot.cpu.get());
    return images;
}

void startNodeStages(Host::OFX::Host* host, const FilterBase& node) {
    Host::OFX::ProgressStage* stages = host->progressStages;
    // Stage 0 is reset unless locked, and the lock is cleared right after, so a lock holds for one
    // node only.
    if (!stages[0].locked) stages[0].done = stages[0].total = stages[0].span = 0;
    stages[0].locked = false;
    if (!stages[1].locked) stages[1].span = node.progressWeight();
}

void finishNode(Host::OFX::Host* host, FilterBase& node, ImageSlot* out, bool* writable) {
    // With two or more consumers, the slot is kept for the later requests, and the output becomes
    // read-only because they share its pixels.
    if (node.consumers.size() >= 2) {
        node.cachedResult = *out;
        *writable = false;
    }
    host->reportProgress(0, 1, 1);
    host->progressStages[1].done += node.progressWeight();
}

bool serveCachedResult(FilterBase& node, ImageSlot* out, bool* writable) {
    if (node.consumers.size() < 2) return false;
    // Every request is counted, including the first, which finds the cache empty and renders.
    ++node.requestCount;
    if (node.cachedResult.empty()) return false;
    // Example with 3 consumers: request 1 renders and caches. Request 2 is served from the cache.
    // Request 3 makes the count equal 3, so after serving it the cache is released. A caller that
    // supplied its own pixels gets the overlap copied into them instead of the shared slot.
    if (hasContent(out->cpu.get()) && hasContent(node.cachedResult.cpu.get()))
        out->cpu->copyOverlap(*node.cachedResult.cpu);
    else
        *out = node.cachedResult;
    if (node.requestCount == node.consumers.size()) node.cachedResult.release();
    *writable = false;
    return true;
}

void evaluateOnCpu(FilterBase& node, Host::OFX::Host* host, ImageLayer* contextImage, ImageSlot* out,
                   bool* writable, int32_t depth) {
    *writable = true;
    if (serveCachedResult(node, out, writable)) return;

    // An output without content gets 4 unsigned-byte components for the order calculation.
    int64_t components = 4;
    int32_t componentType = ComponentUnsignedByte;
    if (hasContent(out->cpu.get())) {
        const PixelFormat format = pixelFormatOf(*out->cpu);
        components = format.components;
        componentType = format.componentType;
    }
    const std::vector<EvaluationOrderEntry> order = evaluationOrder(node, components, componentType);

    std::vector<ImageSlot> slots(node.inputs.size());
    // plan is the index of the input slot the output may reuse, or negative when there is none.
    const int64_t plan = evaluateInputs(node, host, out, true, order, slots,
                                        [&](FilterBase& input, ImageSlot& slot, bool& inputWritable) {
                                            input.evaluate(host, contextImage, &slot, &inputWritable, depth + 1);
                                        });

    if (!hasPixels(out->cpu.get())) {
        if (ImageLayer* held = node.heldImage()) {
            // A held image is shown through a view and marked read-only, so it is not rendered
            // over.
            ensureCpuImage(host, out)->subView(*held, held->bounds);
            *writable = false;
        } else if (plan >= 0) {
            *out = slots[size_t(plan)];
        } else {
            ensureCpuImage(host, out)->allocateLike(*outputTemplate(node, slots, contextImage), node.requestedRect);
        }
    }

    startNodeStages(host, node);

    if (*writable && out->cpu && !isEmpty(out->cpu->bounds)) {
        std::vector<ImageLayer*> images = cpuImagesOf(slots);
        node.renderCpu(host, out->cpu.get(), images.empty() ? nullptr : images.data());
    }

    finishNode(host, node, out, writable);
}

}  // namespace ZQ::Image

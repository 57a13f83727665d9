#include "image/Evaluate.h"

#include <vector>

#include "image/EvaluationOrder.h"

namespace ZQ::Image {
namespace {

bool hasContent(const ImageLayer* image) { return image && (image->textureIndex != 0 || image->data); }
bool hasPixels(const ImageLayer* image) { return image && image->data; }

ImageLayer* ensureCpuImage(Host::OFX::Host* host, ImageSlot* slot) {
    if (!slot->cpu) slot->cpu = ImageHandle::owning(new ImageLayer(host));
    return slot->cpu.get();
}

// An input may render straight into the node's output: the node allows it
// and nobody else reads the input's result.
bool mayPlanInPlace(FilterBase& node, const FilterBase& input, int64_t index) {
    return !isEmpty(node.requestedRect) && !isEmpty(input.requestedRect) && !input.heldImage() &&
           node.canProcessInPlace(index) && input.consumers.size() == 1;
}

}  // namespace

bool serveCachedResult(FilterBase& node, ImageSlot* out, bool* writable) {
    if (node.consumers.size() < 2) return false;
    ++node.requestCount;
    if (node.cachedResult.empty()) return false;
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

    int64_t components = 4;
    int32_t componentType = ComponentUnsignedByte;
    if (hasContent(out->cpu.get())) {
        const PixelFormat format = pixelFormatOf(*out->cpu);
        components = format.components;
        componentType = format.componentType;
    }
    const std::vector<EvaluationOrderEntry> order = evaluationOrder(node, components, componentType);

    std::vector<ImageSlot> slots(node.inputs.size());
    int64_t plan = -1;
    bool viewMade = false;
    for (const EvaluationOrderEntry& entry : order) {
        FilterBase& input = *entry.input;
        const int64_t k = entry.index;
        ImageSlot& slot = slots[size_t(k)];
        ensureCpuImage(host, &slot);
        if (plan < 0 && mayPlanInPlace(node, input, k)) {
            if (!viewMade && hasPixels(out->cpu.get()) &&
                (isUnbounded(node.requestedRect) || contains(node.requestedRect, input.requestedRect))) {
                slot.cpu->subView(*out->cpu, input.requestedRect);
                viewMade = true;
                plan = k;
            } else if (input.requestedRect == node.requestedRect) {
                plan = k;
            }
        }
        bool inputWritable = true;
        input.evaluate(host, contextImage, &slot, &inputWritable, depth + 1);
        if (plan == k && !inputWritable) plan = -1;
    }

    if (!hasPixels(out->cpu.get())) {
        if (ImageLayer* held = node.heldImage()) {
            ensureCpuImage(host, out)->subView(*held, held->bounds);
            *writable = false;
        } else if (plan >= 0) {
            *out = slots[size_t(plan)];
        } else {
            const ImageLayer* format =
                !node.inputs.empty() && hasContent(slots[0].cpu.get()) ? slots[0].cpu.get() : contextImage;
            ensureCpuImage(host, out)->allocateLike(*format, node.requestedRect);
        }
    }

    Host::OFX::ProgressStage* stages = host->progressStages;
    if (!stages[0].locked) stages[0].done = stages[0].total = stages[0].span = 0;
    stages[0].locked = false;
    if (!stages[1].locked) stages[1].span = node.progressWeight();

    if (*writable && out->cpu && !isEmpty(out->cpu->bounds)) {
        std::vector<ImageLayer*> images;
        images.reserve(slots.size());
        for (ImageSlot& slot : slots) images.push_back(slot.cpu.get());
        node.renderCpu(host, out->cpu.get(), images.empty() ? nullptr : images.data());
    }

    if (node.consumers.size() >= 2) {
        node.cachedResult = *out;
        *writable = false;
    }

    host->reportProgress(0, 1, 1);
    stages[1].done += node.progressWeight();
}

}  // namespace ZQ::Image

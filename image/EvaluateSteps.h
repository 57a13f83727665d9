// The steps that evaluating a node on the CPU and on a device share.
#pragma once

#include <cstdint>
#include <vector>

#include "image/EvaluationOrder.h"
#include "image/FilterBase.h"

namespace ZQ::Image {

inline bool hasContent(const ImageLayer* image) { return image && (image->textureIndex != 0 || image->data); }
inline bool hasPixels(const ImageLayer* image) { return image && image->data; }

// The slot's CPU image, made empty when missing.
ImageLayer* ensureCpuImage(Host::OFX::Host* host, ImageSlot* slot);

// An input may render straight into the node's output: the node allows it
// and nobody else reads the input's result.
bool mayPlanInPlace(const FilterBase& node, const FilterBase& input, int64_t index);

// Evaluates the inputs in order into slots, each made with an empty image,
// planning which one's image may become the node's output; a view into out
// is made for it only when allowView. Answers the plan's input index, or -1.
template <class EvaluateInput>
int64_t evaluateInputs(FilterBase& node, Host::OFX::Host* host, ImageSlot* out, bool allowView,
                       const std::vector<EvaluationOrderEntry>& order, std::vector<ImageSlot>& slots,
                       EvaluateInput evaluateInput) {
    int64_t plan = -1;
    bool viewMade = false;
    for (const EvaluationOrderEntry& entry : order) {
        FilterBase& input = *entry.input;
        const int64_t k = entry.index;
        ImageSlot& slot = slots[size_t(k)];
        ensureCpuImage(host, &slot);
        if (plan < 0 && mayPlanInPlace(node, input, k)) {
            if (allowView && !viewMade && hasPixels(out->cpu.get()) &&
                (isUnbounded(node.requestedRect) || contains(node.requestedRect, input.requestedRect))) {
                slot.cpu->subView(*out->cpu, input.requestedRect);
                viewMade = true;
                plan = k;
            } else if (input.requestedRect == node.requestedRect) {
                plan = k;
            }
        }
        bool inputWritable = true;
        evaluateInput(input, slot, inputWritable);
        if (plan == k && !inputWritable) plan = -1;
    }
    return plan;
}

// The image an allocation copies its depth and components from.
ImageLayer* outputTemplate(const FilterBase& node, std::vector<ImageSlot>& slots, ImageLayer* contextImage);

// The CPU images of the slots in input order, for renderCpu.
std::vector<ImageLayer*> cpuImagesOf(std::vector<ImageSlot>& slots);

// The node's progress stages before it renders.
void startNodeStages(Host::OFX::Host* host, const FilterBase& node);

// Keeps the result for later consumers and reports the node done.
void finishNode(Host::OFX::Host* host, FilterBase& node, ImageSlot* out, bool* writable);

}  // namespace ZQ::Image

/*
 * Supplies a graph node's default behaviour: requests pass through unchanged, weight is one, and
 * there is no fusion or bypass. It evaluates on the CPU through the shared evaluator, and renders
 * on a device only when a program is built and the sizes and memory fit. connectInputs records
 * each edge on both ends, and totalProgressWeight stores a subtree's sum in the node. renderDevice
 * hands the node's program a parameter list ended by an empty record.
 */
#include "image/FilterBase.h"

#include <algorithm>
#include <cstring>

#include "image/DeviceCallbacks.h"
#include "image/DevicePrograms.h"
#include "image/Evaluate.h"
#include "image/ProgramCache.h"

namespace ZQ::Image {

template <class H>
FilterBaseOf<H>::~FilterBaseOf() {
    // Releases the node's program handle and the images held in its staging and cached slots.
    releaseProgramHandle(program);
    deviceStagingSlot.release();
    cachedResult.release();
}

template <class H>
void FilterBaseOf<H>::connectInputs(std::initializer_list<FilterBaseOf*> nodes) {
    // Room for every edge first: running out of memory then leaves no input
    // naming a node that is never finished.
    inputs.reserve(inputs.size() + nodes.size());
    // A node listed twice gets room for two consumer entries, one per edge, so the pushes below
    // never need to grow either vector.
    for (FilterBaseOf* node : nodes)
        node->consumers.reserve(node->consumers.size() + size_t(std::count(nodes.begin(), nodes.end(), node)));
    for (FilterBaseOf* node : nodes) {
        inputs.push_back(node);
        node->consumers.push_back(this);
    }
}

template <class H>
std::string FilterBaseOf<H>::nameString() const {
    return std::string(name());
}

template <class H>
Rect FilterBaseOf<H>::regionOfDefinition() const {
    // Without inputs the region is unbounded; otherwise it follows input 0 alone.
    return inputs.empty() ? unboundedRect() : inputs[0]->regionOfDefinition();
}

template <class H>
Rect FilterBaseOf<H>::inputRegion(const Rect& rect, int64_t) const {
    return rect;
}

template <class H>
uint64_t FilterBaseOf<H>::progressWeight() const {
    return 1;
}

template <class H>
uint64_t FilterBaseOf<H>::totalProgressWeight() {
    // A nonzero subtreeWeight marks a node already counted, so a node reached through several
    // consumers adds its weight once.
    if (subtreeWeight != 0) return 0;
    uint64_t total = progressWeight();
    for (FilterBaseOf* input : inputs) total += input->totalProgressWeight();
    subtreeWeight = total;
    return total;
}

template <class H>
int32_t FilterBaseOf<H>::fuseWithInput(FilterBaseOf*) {
    return 0;
}

template <class H>
bool FilterBaseOf<H>::sameKind(const FilterBaseOf& other) const {
    // Kinds compare by the text of name(), so any two nodes whose names match are the same kind.
    return std::strcmp(name(), other.name()) == 0;
}

template <class H>
bool FilterBaseOf<H>::isEquivalent(const FilterBaseOf& other) const {
    return sameKind(other);
}

template <class H>
int32_t FilterBaseOf<H>::bypassInput() const {
    return -1;
}

template <class H>
int64_t FilterBaseOf<H>::auxiliaryQuery() const {
    return 0;
}

template <class H>
std::string FilterBaseOf<H>::adjustText(int64_t, int64_t, int64_t, const std::string& text) const {
    return text;
}

template <class H>
bool FilterBaseOf<H>::wantsDeviceResultCopy(DeviceContext*) const {
    return false;
}

template <class H>
bool FilterBaseOf<H>::deviceCapable(DeviceContext* context) const {
    // Device work needs a context that has callbacks and is enabled.
    return context && context->callbacks && context->enabled;
}

namespace {

bool largerThan(const Rect& rect, int32_t limit) { return width(rect) > limit || height(rect) > limit; }

}  // namespace

template <class H>
int32_t FilterBaseOf<H>::canRenderOnDevice(DeviceContext* context) {
    // A node whose program is null or has handle 0 renders on the CPU.
    if (!deviceCapable(context) || !program || program->handle == 0) return 0;
    const int32_t maxOutput = queryDevice(*context, QueryMaxOutputSize);
    // A maximum of 0 or less means the device sets no size limit; for example, a maximum of 4096
    // rejects a request 5000 pixels wide.
    if (maxOutput > 0 && largerThan(requestedRect, maxOutput)) return 0;
    const int32_t maxInput = queryDevice(*context, QueryMaxInputSize);
    if (maxInput > 0)
        for (const FilterBaseOf* input : inputs)
            if (largerThan(input->requestedRect, maxInput)) return 0;
    // A memoryLimit of 0 means half the device memory when the device reports it, otherwise no
    // limit; for example, 8 GiB reported gives a 4 GiB cap on peakMemory.
    uint64_t limit = memoryLimit;
    if (limit == 0) {
        uint64_t deviceBytes = 0;
        if (queryDevice(*context, QueryMemorySize, reinterpret_cast<intptr_t>(&deviceBytes)) > 0)
            limit = deviceBytes / 2;
        else
            limit = UINT64_MAX;
    }
    return peakMemory <= limit ? 1 : 0;
}

template <class H>
void FilterBaseOf<H>::evaluate(H* host, ImageLayer* contextImage, ImageSlot* out, bool* writable, int32_t depth) {
    // The base evaluates through the shared CPU evaluator; evaluateOnDevice hands the same
    // arguments to evaluateNodeOnDevice.
    evaluateOnCpu(*this, host, contextImage, out, writable, depth);
}

template <class H>
void FilterBaseOf<H>::evaluateOnDevice(H* host, DeviceContext* context, DeviceSession* job,
                                       ImageLayer* contextImage, ImageSlot* out, bool* writable, int32_t depth) {
    evaluateNodeOnDevice(*this, host, context, job, contextImage, out, writable, depth);
}

template <class H>
bool FilterBaseOf<H>::canProcessInPlace(int64_t) const {
    return false;
}

template <class H>
ImageLayer* FilterBaseOf<H>::heldImage() const {
    return nullptr;
}

template <class H>
void FilterBaseOf<H>::renderCpu(H*, ImageLayer*, ImageLayer**) {}

template <class H>
KernelSource FilterBaseOf<H>::kernelSource(H*, DeviceContext*, const PixelFormat&) {
    return KernelSource{};
}

template <class H>
void FilterBaseOf<H>::prepareDevice(H* host, DeviceContext* context, const PixelFormat& format) {
    // An empty source or a context without a program cache leaves program unbuilt, so
    // canRenderOnDevice later answers 0.
    const KernelSource kernel = copyKernelSource(kernelSource(host, context, format));
    if (kernel.source.empty() || !context || !context->programCache) return;
    context->programCache->getOrBuild(context, program, kernel.name, kernel.source, kernel.options, nullptr);
}

template <class H>
void FilterBaseOf<H>::renderDevice(H* host, DeviceImage* output, const uint64_t* inputs, uint64_t jobValue) {
    const int64_t count = programParamCount(host, output, inputs, jobValue);
    // Zeroed records, the last of them ending the list.
    std::vector<ProgramParam> params(size_t(count > 0 ? count : 0) + 1);
    // A count of 0 or less skips fillProgramParams and leaves only the ending record; for example,
    // count 3 gives four records, and the next line resets the fourth to empty.
    if (count > 0) fillProgramParams(params.data());
    params.back() = ProgramParam{};
    runNodeProgram(*this, output, inputs, params.data());
}

template <class H>
int64_t FilterBaseOf<H>::programParamCount(H*, DeviceImage*, const uint64_t*, uint64_t) {
    return 0;
}

template <class H>
void FilterBaseOf<H>::fillProgramParams(ProgramParam*) {}

template <class H>
void FilterBaseOf<H>::renderCustom(H*, DeviceContext*, DeviceSession*, ImageLayer*, ImageSlot*, const Rect&,
                                   ImageSlot*) {}

template <class H>
uint64_t FilterBaseOf<H>::scratchBytes(DeviceContext*, const Rect&, const PixelFormat&) const {
    return 0;
}

template class FilterBaseOf<Host::OFX::Host>;

}  // namespace ZQ::Image

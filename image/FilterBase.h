// A node of a filter graph. The graph engine prunes, merges, sizes and pulls
// nodes only through these virtual operations; the node keeps its inputs,
// the nodes that consume it (once per input edge), the region asked of it
// and the result it holds for later consumers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/ofx/Host.h"
#include "host/ofx/ImageLayer.h"
#include "image/Device.h"
#include "image/ImageSlot.h"
#include "image/PixelFormat.h"
#include "image/Rect.h"

namespace ZQ::Image {

using Host::OFX::ImageLayer;

template <class HostAdaptor>
class FilterBaseOf {
public:
    FilterBaseOf() = default;
    FilterBaseOf(const FilterBaseOf&) = delete;
    FilterBaseOf& operator=(const FilterBaseOf&) = delete;

    // Leaves the inputs' consumer lists alone: a graph's nodes are deleted
    // together once it has been evaluated.
    virtual ~FilterBaseOf();
    virtual const char* name() const = 0;  // also the device program's name
    virtual std::string nameString() const;
    virtual Rect regionOfDefinition() const;
    virtual Rect inputRegion(const Rect& rect, int64_t index) const;
    virtual uint64_t progressWeight() const;
    // Counts each node once: 0 from a node already counted.
    virtual uint64_t totalProgressWeight();
    // 0 keep the input, 1 take over its inputs, 2 stop asking.
    virtual int32_t fuseWithInput(FilterBaseOf* input);
    virtual bool sameKind(const FilterBaseOf& other) const;
    // Whether merging may replace other by this node; parameterised filters
    // compare their settings too.
    virtual bool isEquivalent(const FilterBaseOf& other) const;
    // An input passed on unchanged, or -1.
    virtual int32_t bypassInput() const;
    virtual int64_t auxiliaryQuery() const;
    virtual std::string adjustText(int64_t a, int64_t b, int64_t c, const std::string& text) const;
    virtual bool wantsDeviceResultCopy(DeviceContext* context) const;
    virtual bool deviceCapable(DeviceContext* context) const;
    // 1 render on the device, 0 on the CPU (2 on the CPU with a value from the
    // device, 3 renderCustom). The base asks for a built program, sizes the
    // device takes and a peak within the memory limit.
    virtual int32_t canRenderOnDevice(DeviceContext* context);
    virtual void evaluate(HostAdaptor* host, ImageLayer* contextImage, ImageSlot* out, bool* writable, int32_t depth);
    virtual void evaluateOnDevice(HostAdaptor* host, DeviceContext* context, DeviceSession* job,
                                  ImageLayer* contextImage, ImageSlot* out, bool* writable, int32_t depth);
    virtual bool canProcessInPlace(int64_t inputIndex) const;
    virtual ImageLayer* heldImage() const;
    // inputs is null for a node without inputs.
    virtual void renderCpu(HostAdaptor* host, ImageLayer* output, ImageLayer** inputs);
    virtual KernelSource kernelSource(HostAdaptor* host, DeviceContext* context, const PixelFormat& format);
    // The base builds kernelSource's program through the context's cache.
    virtual void prepareDevice(HostAdaptor* host, DeviceContext* context, const PixelFormat& format);
    // The base runs the node's program with its programParamCount parameters.
    virtual void renderDevice(HostAdaptor* host, DeviceImage* output, const uint64_t* inputs, uint64_t jobValue);
    virtual int64_t programParamCount(HostAdaptor* host, DeviceImage* output, const uint64_t* inputs,
                                      uint64_t jobValue);
    virtual void fillProgramParams(ProgramParam* params);
    virtual void renderCustom(HostAdaptor* host, DeviceContext* context, DeviceSession* job,
                              ImageLayer* contextImage, ImageSlot* out, const Rect& bounds, ImageSlot* inputs);
    virtual uint64_t scratchBytes(DeviceContext* context, const Rect& rect, const PixelFormat& format) const;

    std::vector<FilterBaseOf*> inputs;
    std::vector<FilterBaseOf*> consumers;  // once per input edge
    std::vector<FilterBaseOf*> fusedFilters;
    Rect requestedRect;
    uint64_t peakMemory = 0;
    uint64_t memoryLimit = 0;
    ImageSlot cachedResult;
    ImageSlot deviceStagingSlot;
    ProgramHandle program;
    uint64_t requestCount = 0;
    uint64_t subtreeWeight = 0;

protected:
    // Registers the inputs in order, each edge on both ends; when memory runs
    // out no edge has been made.
    void connectInputs(std::initializer_list<FilterBaseOf*> nodes);
};

extern template class FilterBaseOf<Host::OFX::Host>;
using FilterBase = FilterBaseOf<Host::OFX::Host>;

}  // namespace ZQ::Image

/*
 * Evaluates one node on a device, falling back to the CPU node by node. It serves a cached result
 * if there is one and tries to build the node's program, tolerating failure. It then evaluates the
 * inputs through their own evaluateOnDevice, so each input's result may sit in the CPU half or the
 * device half of its slot. DeviceRender picks an output and renders in the mode the node reports,
 * moving images with ensureOnDevice and ensureOnHost. Any failed device step turns the mode to
 * OnCpu and retries. finishNode then caches and reports progress exactly as on the CPU path.
 */
#include <vector>

#include "host/Exception.h"
#include "image/DevicePrograms.h"
#include "image/DeviceSession.h"
#include "image/DeviceTransfers.h"
#include "image/Evaluate.h"
#include "image/EvaluateSteps.h"
#include "image/ScopedDeviceImage.h"

namespace ZQ::Image {
namespace {

// These are the values canRenderOnDevice returns. OnCpuWithDeviceValue takes the default branches
// below, so it renders just as OnCpu does.
enum RenderMode : int32_t { OnCpu = 0, OnDevice = 1, OnCpuWithDeviceValue = 2, Custom = 3 };

bool hasDeviceImage(const ImageSlot& slot) { return slot.device && slot.device->handle != 0; }

// Runs a device step that may fail; false when it did, so the node renders
// on the CPU instead. A stop is not a failure of the device.
template <class Step>
bool deviceStepSucceeds(Step step) {
    // Interrupted is rethrown so a stop is never turned into a CPU fallback; any other exception
    // yields false.
    try {
        step();
        return true;
    } catch (const Interrupted&) {
        throw;
    } catch (...) {
        return false;
    }
}

// One node's output and render, redone on the CPU when a device step fails.
class DeviceRender {
public:
    DeviceRender(FilterBase& node, Host::OFX::Host* host, DeviceContext* context, DeviceSession* job,
                 ImageLayer* contextImage, ImageSlot* out, bool* writable, std::vector<ImageSlot>& slots,
                 int64_t plan)
        : node(node), host(host), context(context), job(job), contextImage(contextImage), out(out),
          writable(writable), slots(slots), plan(plan) {}

    void run(int32_t startMode) {
        mode = startMode;
        // Only OnDevice steps can return false, so after one fallback to OnCpu the second pass
        // finishes, and the loop runs at most twice.
        for (;;) {
            if (!giveOutput()) {
                mode = OnCpu;
                continue;
            }
            // Both halves exist, so whichever a later consumer fills is shared through the cache.
            if (node.consumers.size() >= 2) {
                ensureCpuImage(host, out);
                ensureDeviceRecord();
            }
            if (!render()) {
                mode = OnCpu;
                continue;
            }
            return;
        }
    }

private:
    // False when making the output's device image failed.
    bool giveOutput() {
        // The output already has the half this mode writes, so it is kept.
        if (mode == OnDevice ? hasDeviceImage(*out) : hasPixels(out->cpu.get())) return true;
        if (ImageLayer* held = node.heldImage()) {
            // A held texture becomes the device output in any mode, and the CPU half is dropped.
            if (held->textureIndex != 0) {
                out->device = uploadLayerImage(node, context);
                out->cpu.release();
                *writable = false;
            } else if (mode == OnDevice && hasPixels(out->cpu.get())) {
                mode = OnCpu;  // the held pixels are copied into the ones given
            } else {
                ensureCpuImage(host, out)->subView(*held, held->bounds);
                *writable = false;
            }
            return true;
        }
        if (plan >= 0) {
            ImageSlot& input = slots[size_t(plan)];
            // Outside OnDevice, the planned input's pixels become the output and are rendered in
            // place.
            if (mode != OnDevice && hasPixels(input.cpu.get())) {
                out->cpu = input.cpu;
                return true;
            }
            // On the device, in-place work needs the device's consent and the input uploaded
            // first. An input with no pixels still has no image and falls through to a new output.
            if (mode == OnDevice && queryDevice(*context, QueryInPlace) == 1) {
                if (!deviceStepSucceeds([&] { ensureOnDevice(node, host, context, job, contextImage, &input, false); }))
                    return false;
                if (hasDeviceImage(input)) {
                    out->device = input.device;
                    return true;
                }
            }
        }
        return giveNewOutput();
    }

    bool giveNewOutput() {
        // An output with content keeps its bounds; otherwise it gets the node's requested area.
        const Rect rect = hasContent(out->cpu.get()) ? out->cpu->bounds : node.requestedRect;
        switch (mode) {
        // A custom render makes its own output, so nothing is made here.
        case Custom: return true;
        case OnDevice: {
            if (job) job->beforeDeviceOutput(out, rect);
            DeviceImage& image = *ensureDeviceRecord();
            image.bounds = rect;
            image.format = outputFormat();
            // A throw leaves the handle unassigned and returns false, which switches to the CPU.
            return deviceStepSucceeds([&] { image.handle = createOutputImage(image); });
        }
        default:
            ensureCpuImage(host, out)->allocateLike(*outputTemplate(node, slots, contextImage), rect);
            return true;
        }
    }

    DeviceImage* ensureDeviceRecord() {
        if (!out->device) out->device = DeviceImageHandle::owning(new DeviceImage);
        // The context is set even on an existing record, so the output belongs to this context.
        out->device->context = context;
        return out->device.get();
    }

    PixelFormat outputFormat() const {
        // The format follows the first input's device image, then its CPU pixels, and the context
        // image otherwise.
        if (!slots.empty()) {
            if (hasDeviceImage(slots[0])) return slots[0].device->format;
            if (hasContent(slots[0].cpu.get())) return deviceFormatOf(*context, *slots[0].cpu);
        }
        return deviceFormatOf(*context, *contextImage);
    }

    bool wantsResultCopy() const {
        // A result copy is wanted only when the node asks for one and the device does not report
        // in-place support.
        return node.wantsDeviceResultCopy(context) && queryDevice(*context, QueryInPlace) != 1;
    }

    uint64_t createOutputImage(const DeviceImage& image) const {
        const DeviceCallbacks& table = *context->callbacks;
        if (wantsResultCopy())
            return table.createImageFromObject(context->device, context->context, &image.bounds, &image.format,
                                               nullptr, DeviceImagePlain, 0, 0);
        return table.createImage(context->device, context->context, &image.bounds, &image.format,
                                 DeviceImagePlain);
    }

    Rect outputBounds() const {
        if (hasContent(out->cpu.get())) return out->cpu->bounds;
        if (hasDeviceImage(*out)) return out->device->bounds;
        return node.requestedRect;  // a custom render makes its output itself
    }

    // False when a device step of the render failed.
    bool render() {
        // A read-only output, such as a held view or texture, is left as it is.
        if (!*writable) return true;
        const Rect bounds = outputBounds();
        if (isEmpty(bounds)) return true;
        switch (mode) {
        case Custom:
            node.renderCustom(host, context, job, contextImage, out, bounds, slots.empty() ? nullptr : slots.data());
            return true;
        case OnDevice: return renderOnDevice();
        default: renderOnCpu(); return true;
        }
    }

    bool renderOnDevice() {
        // Inputs that only have pixels are uploaded first; any failed upload sends the node to the
        // CPU.
        for (ImageSlot& slot : slots) {
            if (hasDeviceImage(slot)) continue;
            if (!deviceStepSucceeds([&] { ensureOnDevice(node, host, context, job, contextImage, &slot, false); }))
                return false;
        }
        std::vector<uint64_t> handles;
        handles.reserve(slots.size());
        // A slot without a device record passes handle 0.
        for (const ImageSlot& slot : slots) handles.push_back(slot.device ? slot.device->handle : 0);
        const uint64_t* inputs = handles.empty() ? nullptr : handles.data();
        const uint64_t jobValue = job ? job->deviceValue() : 0;
        if (!node.fusedFilters.empty())
            runFusedProgram(node, host, out->device.get(), inputs, jobValue);
        else if (!deviceStepSucceeds([&] { node.renderDevice(host, out->device.get(), inputs, jobValue); }))
            return false;

        // When the output also has pixels, such as both halves made for several consumers, they
        // are overwritten from the device result. Otherwise a result still wrapping host memory
        // gets its own copy when one is wanted.
        if (hasPixels(out->cpu.get()))
            ensureOnHost(host, context, job, contextImage, out, true);
        else if (wantsResultCopy() && madeFromHost(*out->device))
            copyResult();
        return true;
    }

    void renderOnCpu() {
        for (ImageSlot& slot : slots) {
            // Only inputs that live just on the device are downloaded, shaped like the first
            // input's pixels or the context image.
            if (!hasDeviceImage(slot) || hasPixels(slot.cpu.get())) continue;
            ImageLayer* shape = hasContent(slots[0].cpu.get()) ? slots[0].cpu.get() : contextImage;
            ensureOnHost(host, context, job, shape, &slot, false);
        }
        // The CPU renders of this framework take no value from the job or the device.
        std::vector<ImageLayer*> images = cpuImagesOf(slots);
        node.renderCpu(host, out->cpu.get(), images.empty() ? nullptr : images.data());
        // A device half beside the pixels is re-uploaded by force, so both halves hold the CPU
        // result.
        if (hasDeviceImage(*out)) ensureOnDevice(node, host, context, job, contextImage, out, true);
    }

    bool madeFromHost(const DeviceImage& image) const {
        const DeviceCallbacks& table = *context->callbacks;
        // A table without imageKind makes this false, so no result copy is made.
        return table.imageKind &&
               table.imageKind(context->device, context->context, image.handle) == DeviceImageFromHost;
    }

    // The result still wraps host pixels: it gets a device image of its own.
    void copyResult() {
        const DeviceImage& result = *out->device;
        const DeviceCallbacks& table = *context->callbacks;
        ScopedDeviceImage copy(&table, context->device, context->context);
        copy.handle =
            table.createImage(context->device, context->context, &result.bounds, &result.format, DeviceImagePlain);
        const DeviceCopyEnd from{result.handle}, to{copy.handle};
        table.copyImage(context->device, context->context, &result.bounds, &result.bounds, &from, &to,
                        job ? job->transferValue() : 0);
        // The new record copies the result's fields and carries the copy's handle; assigning it
        // drops out's old record handle.
        DeviceImage* record = new DeviceImage(result);
        record->handle = copy.take();
        out->device = DeviceImageHandle::owning(record);
    }

    FilterBase& node;
    Host::OFX::Host* host;
    DeviceContext* context;
    DeviceSession* job;
    ImageLayer* contextImage;
    ImageSlot* out;
    bool* writable;
    std::vector<ImageSlot>& slots;
    int64_t plan;
    int32_t mode = OnCpu;
};

PixelFormat formatForNode(const DeviceContext& context, const ImageSlot& out, const ImageLayer& contextImage) {
    // The output's device format comes first, then its own pixels, then the context image.
    if (hasDeviceImage(out)) return out.device->format;
    return deviceFormatOf(context, hasContent(out.cpu.get()) ? *out.cpu : contextImage);
}

// A build that fails, now or before, leaves the node without a program, so
// it renders on the CPU.
void prepareProgram(FilterBase& node, Host::OFX::Host* host, DeviceContext* context, const PixelFormat& format) {
    if (!node.program) node.program = ProgramHandle::owning(new DeviceProgram);
    // A nonzero handle means the program is built. A handle still 0, for example after an earlier
    // failed build, makes prepareDevice run again.
    if (node.program->handle != 0) return;
    node.program->context = context;
    // Only ZQ::Exception is caught here; any other exception leaves this function.
    try {
        node.prepareDevice(host, context, format);
    } catch (const Exception&) {
    }
}

}  // namespace

void evaluateNodeOnDevice(FilterBase& node, Host::OFX::Host* host, DeviceContext* context, DeviceSession* job,
                          ImageLayer* contextImage, ImageSlot* out, bool* writable, int32_t depth) {
    if (!context) {
        evaluateOnCpu(node, host, contextImage, out, writable, depth);
        return;
    }
    *writable = true;
    if (serveCachedResult(node, out, writable)) return;

    const PixelFormat format = formatForNode(*context, *out, *contextImage);
    prepareProgram(node, host, context, format);

    const std::vector<EvaluationOrderEntry> order = evaluationOrder(node, format.components, format.componentType);
    std::vector<ImageSlot> slots(node.inputs.size());
    // A node on the device writes a device image; a view into out's pixels would only be copied.
    const bool allowView = !node.inputs.empty() && node.canRenderOnDevice(context) != OnDevice &&
                           !hasDeviceImage(*out);
    const int64_t plan = evaluateInputs(node, host, out, allowView, order, slots,
                                        [&](FilterBase& input, ImageSlot& slot, bool& inputWritable) {
                                            input.evaluateOnDevice(host, context, job, contextImage, &slot,
                                                                   &inputWritable, depth + 1);
                                        });

    // The mode is asked again after the inputs are evaluated, and it picks DeviceRender's first
    // attempt.
    const int32_t mode = node.canRenderOnDevice(context);
    startNodeStages(host, node);
    DeviceRender(node, host, context, job, contextImage, out, writable, slots, plan).run(mode);
    finishNode(host, node, out, writable);
}

}  // namespace ZQ::Image

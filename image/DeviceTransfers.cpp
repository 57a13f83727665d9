/*
 * Moves image pixels between host memory and device images through the context's callback table.
 * describeHostMemory turns a host layer into a copy description whose rows run forward.
 * ensureOnDevice and ensureOnHost use that description to create or fill one half of a slot from
 * the other. Before either copies, it asks the device whether the job should hear of the transfer.
 * uploadLayerImage wraps a node's held texture directly when the primary device can, and otherwise
 * routes it through a shared image of the secondary device. Device records attach to slots lazily,
 * and a handle of 0 means no device image has been made yet.
 */
#include "image/DeviceTransfers.h"

#include "host/Exception.h"
#include "image/DeviceSession.h"
#include "image/EvaluateSteps.h"
#include "image/ScopedDeviceImage.h"

namespace ZQ::Image {
namespace {

// Values the device functions take whose meaning is the device's own.
constexpr int32_t kExportForSharing = 2;
constexpr int32_t kFinishAfterDownload = 1026;

// Makes an owned record with handle 0 only when the slot has none; an existing record keeps its
// context and handle.
DeviceImage* ensureDeviceRecord(DeviceContext* context, ImageSlot* slot) {
    if (!slot->device) {
        DeviceImage* record = new DeviceImage;
        record->context = context;
        slot->device = DeviceImageHandle::owning(record);
    }
    return slot->device.get();
}

// Asks whether the job hears of this transfer and, if so, tells it.
bool tellJobOfTransfer(DeviceContext* context, DeviceSession* job, ImageLayer* contextImage, ImageSlot* slot) {
    // Only an answer of exactly 1 counts as yes. With a null job the result is still true, so
    // ensureOnDevice then copies into a created image instead of creating one from host memory.
    const bool tell = queryDevice(*context, QueryTellsJobOfTransfer, reinterpret_cast<intptr_t>(contextImage),
                                  reinterpret_cast<intptr_t>(slot)) == 1;
    if (tell && job) job->beforeTransfer(contextImage, slot);
    return tell;
}

}  // namespace

PixelFormat deviceFormatOf(const DeviceContext& context, const ImageLayer& image) {
    PixelFormat format = pixelFormatOf(image);
    if (context.addFormatDefines) {
        format.swizzle = kIdentitySwizzle;
        format.whiteLevel = 0;
    }
    return format;
}

HostImageDescription describeHostMemory(const DeviceContext& context, const ImageLayer& image) {
    HostImageDescription memory;
    memory.bounds = image.bounds;
    memory.format = deviceFormatOf(context, image);
    memory.data = image.data;
    memory.rowBytes = image.rowBytes;
    // Rows already running forward keep row order 2; the flipped case below sets 0.
    memory.format.rowOrder = 2;
    // The row order, not the context image's, tells which way the rows run:
    // a copy described otherwise would turn the picture upside down.
    if (image.rowBytes < 0) {
        // Example: height 4 and rowBytes -1024 give data moved back by 3 * 1024 bytes, to the
        // lowest row in memory, with rowBytes 1024. A zero-height image keeps its data pointer.
        const int64_t rows = height(image.bounds);
        if (rows > 0) memory.data = static_cast<char*>(image.data) + (rows - 1) * int64_t(image.rowBytes);
        memory.rowBytes = -int64_t(image.rowBytes);
        memory.format.rowOrder = 0;
    }
    return memory;
}

DeviceImageHandle uploadLayerImage(FilterBase& node, DeviceContext* context) {
    const ImageLayer* held = node.heldImage();
    // A texture index of 0 means no texture, and the caller gets an empty handle.
    if (!held || held->textureIndex == 0) return DeviceImageHandle();

    DeviceImage* record = new DeviceImage;
    record->context = context;
    // From here the handle owns the record, so if a later step throws, the record goes with it;
    // destroyShared skips the release while the handle is still 0.
    DeviceImageHandle result = DeviceImageHandle::owning(record);
    record->bounds = held->bounds;
    record->format = deviceFormatOf(*context, *held);
    const Rect* bounds = &record->bounds;
    const PixelFormat* format = &record->format;
    const DeviceTexture texture{held->textureIndex, held->textureTarget};
    const DeviceCallbacks& table = *context->callbacks;
    void* const device = context->device;

    // Path one: the primary device wraps the texture in place, with no copies.
    if (queryDevice(*context, QueryWrapsTexture, texture.name, texture.target) == 1) {
        record->handle = table.createImageFromObject(device, context->context, bounds, format, &texture,
                                                     DeviceImageGlTexture, 0, 0);
        return result;
    }

    // The primary device cannot see the texture: the secondary one shares a
    // copy of it, which the primary wraps and copies into an image of its own.
    const DeviceCallbacks* secondary = context->secondaryCallbacks;
    if (!secondary) throw Exception("No device table for textures", node.nameString());
    void* const secondaryContext = context->secondaryContext;
    ScopedDeviceImage wrapped(secondary, device, secondaryContext);
    ScopedDeviceImage shared(secondary, device, secondaryContext);
    ScopedDeviceImage imported(&table, device, context->context);
    ScopedDeviceImage own(&table, device, context->context);

    // Path two, in order: the secondary wraps the texture, makes a shared image, copies into it,
    // exports it and reports the shared object. The primary then imports that object and copies it
    // into a plain image of its own.
    wrapped.handle = secondary->createImageFromObject(device, secondaryContext, bounds, format, &texture,
                                                      DeviceImageGlTexture, 0, 0);
    shared.handle = secondary->createImage(device, secondaryContext, bounds, format, DeviceImageShared);
    const DeviceCopyEnd wrappedEnd{wrapped.handle}, sharedEnd{shared.handle};
    secondary->copyImage(device, secondaryContext, bounds, bounds, &wrappedEnd, &sharedEnd, 0);
    DeviceTexture exported = texture;
    secondary->exportImage(device, secondaryContext, shared.handle, kExportForSharing, &exported);
    const void* object = secondary->queryValue(device, secondaryContext, QuerySharedObject, 0, 0);

    imported.handle = table.createImageFromObject(device, context->context, bounds, format, object,
                                                  DeviceImageShared, 0, 0);
    own.handle = table.createImage(device, context->context, bounds, format, DeviceImagePlain);
    const DeviceCopyEnd importedEnd{imported.handle}, ownEnd{own.handle};
    table.copyImage(device, context->context, bounds, bounds, &importedEnd, &ownEnd, 0);
    // Only the plain image's handle moves into the record; the other three stay with their scoped
    // holders.
    record->handle = own.take();
    return result;
}

void ensureOnDevice(FilterBase& node, Host::OFX::Host*, DeviceContext* context, DeviceSession* job,
                    ImageLayer* contextImage, ImageSlot* slot, bool force) {
    // Without force, any device image with a nonzero handle counts as present, whatever its
    // pixels.
    if (!force && slot->device && slot->device->handle != 0) return;
    // With no CPU pixels there is nothing to upload, and no device record is made.
    if (!hasPixels(slot->cpu.get())) return;
    const bool told = tellJobOfTransfer(context, job, contextImage, slot);
    DeviceImage& image = *ensureDeviceRecord(context, slot);
    const HostImageDescription memory = describeHostMemory(*context, *slot->cpu);
    // When the device reports that it keeps the host source, the node's staging slot takes a
    // reference to these CPU pixels, dropping any earlier one.
    if (queryDevice(*context, QueryKeepsHostSource) == 1) {
        node.deviceStagingSlot.release();
        node.deviceStagingSlot.cpu = slot->cpu;
    }
    // A fresh record takes the host bounds and format; an existing image keeps its own, and the
    // copy below goes into those.
    if (image.handle == 0) {
        image.context = context;
        image.bounds = memory.bounds;
        image.format = memory.format;
    }

    const DeviceCallbacks& table = *context->callbacks;
    void* const device = context->device;
    const uint64_t value = job ? job->transferValue() : 0;
    // When the job was told or an image exists, the pixels are copied into a plain device image,
    // which is created first if needed. Otherwise the image is created straight from host memory
    // and marked DeviceImageFromHost, the kind that madeFromHost later tests for.
    if (told || image.handle != 0) {
        if (image.handle == 0)
            image.handle = table.createImage(device, context->context, &image.bounds, &image.format, DeviceImagePlain);
        const DeviceCopyEnd from{0, &memory}, to{image.handle};
        table.copyImage(device, context->context, &memory.bounds, &image.bounds, &from, &to, value);
    } else {
        image.handle = table.createImageFromHost(device, context->context, &memory.bounds, &memory.format,
                                                 memory.data, memory.rowBytes, value);
        table.markImage(device, context->context, image.handle, DeviceImageFromHost);
    }
}

void ensureOnHost(Host::OFX::Host* host, DeviceContext* context, DeviceSession* job, ImageLayer* contextImage,
                  ImageSlot* slot, bool force) {
    // With no device image there is nothing to download, even when forced.
    if (!slot->device || slot->device->handle == 0) return;
    if (!force && hasPixels(slot->cpu.get())) return;
    tellJobOfTransfer(context, job, contextImage, slot);
    const DeviceImage& image = *slot->device;
    ImageLayer* pixels = ensureCpuImage(host, slot);
    // An empty CPU layer is allocated shaped like contextImage, over the device image's bounds.
    if (!hasPixels(pixels)) pixels->allocateLike(*contextImage, image.bounds);
    const HostImageDescription memory = describeHostMemory(*context, *pixels);

    const DeviceCallbacks& table = *context->callbacks;
    void* const device = context->device;
    const DeviceCopyEnd from{image.handle}, to{0, &memory};
    table.copyImage(device, context->context, &image.bounds, &memory.bounds, &from, &to,
                    job ? job->transferValue() : 0);
    table.finishImage(device, context->context, image.handle, kFinishAfterDownload, 0, 0);
}

}  // namespace ZQ::Image

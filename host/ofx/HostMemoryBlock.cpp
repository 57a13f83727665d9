/*
 * Takes and gives back one block of host memory. When all four image-memory calls exist, it uses
 * the image-effect suite's image memory, allocated and then locked. Otherwise it uses a
 * memory-suite block whose usable start is moved up to a 32-byte boundary. release undoes
 * whichever of imageMemory or rawBlock is set, and both allocate and the destructor call it.
 */
#include "host/ofx/HostMemoryBlock.h"

#include <cstdint>
#include <new>

#include "host/ofx/Host.h"

namespace ZQ::Host::OFX {
namespace {

// Image memory needs all four calls: a handle we cannot lock or give back is no use.
bool hasImageMemory(const OfxImageEffectSuiteV1* suite) {
    return suite && suite->imageMemoryAlloc && suite->imageMemoryLock && suite->imageMemoryUnlock &&
           suite->imageMemoryFree;
}

}  // namespace

HostMemoryBlock::HostMemoryBlock(const Host& host)
    : effect(host.effect), imageEffectSuite(host.imageEffectSuite), memorySuite(host.memorySuite) {}

HostMemoryBlock::~HostMemoryBlock() { release(); }

void HostMemoryBlock::allocate(uint64_t n) {
    release();
    if (n == 0) return;
    // size keeps the bytes asked for, before any padding.
    size = n;
    const bool imageMemoryPath = hasImageMemory(imageEffectSuite);
    if (!imageMemoryPath) {
        // Room to move the start up to the next multiple of 32 and keep n bytes.
        if (n > UINT64_MAX - 63) throw std::bad_alloc();
        // Example: n = 100 gives 163 & ~31 = 160, which is at least n + 31, so a start shifted by
        // up to 31 bytes still leaves 100 bytes.
        n = (n + 63) & ~uint64_t(31);
    }
    // size_t may be narrower than 64 bits.
    if (n > SIZE_MAX) throw std::bad_alloc();
    const size_t bytes = static_cast<size_t>(n);

    for (;;) {
        if (imageMemoryPath) {
            if (imageEffectSuite->imageMemoryAlloc(effect, bytes, &imageMemory) != kOfxStatOK) {
                imageMemory = nullptr;
            } else if (imageMemory && imageEffectSuite->imageMemoryLock(imageMemory, &data) != kOfxStatOK) {
                // A lock the host refused holds nothing to unlock.
                imageEffectSuite->imageMemoryFree(imageMemory);
                imageMemory = nullptr;
            } else if (imageMemory && !data) {
                // The block was locked but gave no address, so it is unlocked before freeing and
                // counts as a failed try.
                imageEffectSuite->imageMemoryUnlock(imageMemory);
                imageEffectSuite->imageMemoryFree(imageMemory);
                imageMemory = nullptr;
            }
            if (!imageMemory) data = nullptr;
        } else if (memorySuite && memorySuite->memoryAlloc &&
                   memorySuite->memoryAlloc(effect, bytes, &rawBlock) == kOfxStatOK && rawBlock) {
            const uintptr_t start = reinterpret_cast<uintptr_t>(rawBlock);
            // Example: a block at 0x1005 gives data at 0x1020, 27 bytes in; rawBlock keeps the
            // start that memoryFree needs.
            data = static_cast<char*>(rawBlock) + (((start + 31) & ~uintptr_t(31)) - start);
        } else {
            rawBlock = nullptr;
            data = nullptr;
        }
        if (data) return;

        // As operator new does, a failed try calls the installed new-handler, which may free
        // memory, and then tries again; with no handler installed it throws.
        const std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void HostMemoryBlock::release() noexcept {
    if (imageMemory) {
        imageEffectSuite->imageMemoryUnlock(imageMemory);
        imageEffectSuite->imageMemoryFree(imageMemory);
        imageMemory = nullptr;
        data = nullptr;
    } else if (rawBlock) {
        memorySuite->memoryFree(rawBlock);
        rawBlock = nullptr;
        data = nullptr;
    }
}

}  // namespace ZQ::Host::OFX

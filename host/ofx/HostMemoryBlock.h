// One block of host memory. Pixels and scratch buffers come from the host,
// never from the process heap, so the host can account for and reclaim them.
#pragma once

#include <cstdint>

#include "host/ofx/OfxSuites.h"

namespace ZQ::Host::OFX {

class Host;

class HostMemoryBlock {
public:
    explicit HostMemoryBlock(const Host& host);  // copies the effect and the suites
    ~HostMemoryBlock();
    HostMemoryBlock(const HostMemoryBlock&) = delete;
    HostMemoryBlock& operator=(const HostMemoryBlock&) = delete;

    // Releases what is held, then takes size bytes (none for 0). Image memory
    // when the host has it, used where the host puts it; else memory-suite
    // memory with data on the next multiple of 32. Throws std::bad_alloc when
    // the host has none and no new-handler helps.
    void allocate(uint64_t size);
    void release() noexcept;

    OfxImageEffectHandle effect = nullptr;
    const OfxImageEffectSuiteV1* imageEffectSuite = nullptr;
    const OfxMemorySuiteV1* memorySuite = nullptr;
    OfxImageMemoryHandle imageMemory = nullptr;
    void* data = nullptr;
    void* rawBlock = nullptr;
    uint64_t size = 0;  // bytes last asked for
};

}  // namespace ZQ::Host::OFX

// The processor-feature bit set that kernel entries consult before picking a
// SIMD build. Asked anew on every dispatch, never cached.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ZQ {

enum CpuFeature : uint32_t {
    CpuFeatureMmx = 0x1,
    CpuFeatureSse = 0x26,
    CpuFeatureSse2 = 0x40,
    CpuFeatureSse3 = 0x80,
    CpuFeatureSsse3 = 0x100,
    CpuFeatureSse41 = 0x400,
    CpuFeatureSse42 = 0x1800,
    CpuFeatureAes = 0x4000,
    CpuFeatureBmi1 = 0x2000,
    CpuFeatureF16c = 0x20000,
    CpuFeatureAvx = 0x100000,
    CpuFeatureAvx2 = 0x200000,
    CpuFeatureFma = 0x8000,
};

using SysctlByName = int (*)(const char*, void*, size_t*, const void*, size_t);

uint32_t cpuFeatures();

// The same probe over any sysctlbyname-shaped source.
uint32_t cpuFeaturesFrom(SysctlByName sysctl);

}  // namespace ZQ

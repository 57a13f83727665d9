/*
 * Turns the hw.optional keys into the CpuFeature bit mask by asking a sysctlbyname-shaped function
 * once per key. The real probe goes through Platform::sysctlbyname, which answers from cpuid under
 * the SIMD ceiling, so the mask can lose bits when the ceiling is lower.
 */
#include "host/CpuFeatures.h"

#include "host/Sysctl.h"

namespace ZQ {

uint32_t cpuFeaturesFrom(SysctlByName sysctl) {
    static const struct { const char* key; uint32_t bits; } kTable[] = {
        {"hw.optional.mmx", CpuFeatureMmx},
        {"hw.optional.sse", CpuFeatureSse},
        {"hw.optional.sse2", CpuFeatureSse2},
        {"hw.optional.sse3", CpuFeatureSse3},
        {"hw.optional.supplementalsse3", CpuFeatureSsse3},
        {"hw.optional.sse4_1", CpuFeatureSse41},
        {"hw.optional.sse4_2", CpuFeatureSse42},
        {"hw.optional.aes", CpuFeatureAes},
        {"hw.optional.bmi1", CpuFeatureBmi1},
        {"hw.optional.f16c", CpuFeatureF16c},
        {"hw.optional.avx1_0", CpuFeatureAvx},
        {"hw.optional.avx2_0", CpuFeatureAvx2},
        {"hw.optional.fma", CpuFeatureFma},
    };
    uint32_t features = 0;
    for (const auto& row : kTable) {
        // Fresh value and size per key, so one answer never leaks into the next.
        int32_t value = 0;
        size_t size = sizeof value;
        // A key that fails or answers zero adds no bits, so an unknown key or any error just
        // leaves its feature off.
        if (sysctl(row.key, &value, &size, nullptr, 0) == 0 && value != 0) features |= row.bits;
    }
    return features;
}

uint32_t cpuFeatures() { return cpuFeaturesFrom(&Platform::sysctlbyname); }

}  // namespace ZQ

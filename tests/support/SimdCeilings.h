// Reaching every SIMD build from a test. Code linked into the test binary
// reads the ceiling set here; a loaded bundle keeps its own copy, read from
// STROBIX_SIMD when it loads, so bundle tests set the variable before loading.
#pragma once

#include "host/Sysctl.h"
#include "tools/testhost/EnvironmentVariable.h"

namespace support {

// Limits the builds of the test binary's own kernels while it lives.
class CeilingGuard {
public:
    explicit CeilingGuard(ZQ::Platform::SimdCeiling ceiling) : saved_(ZQ::Platform::simdCeiling()) {
        ZQ::Platform::setSimdCeiling(ceiling);
    }
    ~CeilingGuard() { ZQ::Platform::setSimdCeiling(saved_); }
    CeilingGuard(const CeilingGuard&) = delete;
    CeilingGuard& operator=(const CeilingGuard&) = delete;

private:
    ZQ::Platform::SimdCeiling saved_;
};

// Sets STROBIX_SIMD for the bundles loaded while it lives, then restores it;
// null unsets it, so the processor decides.
class BundleCeiling {
public:
    explicit BundleCeiling(const char* value) : variable_("STROBIX_SIMD", value) {}

private:
    testhost::EnvironmentVariable variable_;
};

}  // namespace support

/*
 * Answers the hw.optional keys of sysctlbyname from cpuid leaves 1 and 7, and the AVX-family keys
 * also need YMM state that the OS saves. A process-wide SIMD ceiling, read from STROBIX_SIMD when
 * the library loads and changeable through setSimdCeiling, hides features whose level ranks above
 * it, so kernel dispatch can be held to lower builds. Failures follow sysctlbyname's errno
 * conventions.
 */
#include "host/Sysctl.h"

#include <atomic>
#include <cerrno>
#include <cpuid.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ZQ::Platform {
namespace {

struct Registers {
    unsigned leaf1Ecx = 0, leaf1Edx = 0, leaf7Ebx = 0;
    bool osSavesAvx = false;
};

Registers readCpuid() {
    Registers r;
    unsigned a = 0, b = 0, c = 0, d = 0;
    // A leaf the processor lacks makes __get_cpuid return 0, leaving its words zero so every
    // feature read from it reads absent.
    if (__get_cpuid(1, &a, &b, &c, &d)) {
        r.leaf1Ecx = c;
        r.leaf1Edx = d;
    }
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d)) r.leaf7Ebx = b;
    // AVX state is usable only when the OS saves the YMM registers.
    if (r.leaf1Ecx & (1u << 27)) {
        unsigned lo = 0, hi = 0;
        __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
        // XCR0 bits 1 and 2, SSE and AVX register state, must both be enabled.
        r.osSavesAvx = (lo & 6u) == 6u;
    }
    return r;
}

enum Source { Edx1, Ecx1, Ebx7 };

struct Key {
    const char* name;
    Source source;
    unsigned bit;
    SimdCeiling level;  // lowest ceiling that still reports the feature
    bool needsAvxState;
};

const Key kKeys[] = {
    {"hw.optional.mmx", Edx1, 23, SimdCeiling::Sse2, false},
    {"hw.optional.sse", Edx1, 25, SimdCeiling::Sse2, false},
    {"hw.optional.sse2", Edx1, 26, SimdCeiling::Sse2, false},
    {"hw.optional.sse3", Ecx1, 0, SimdCeiling::Ssse3, false},
    {"hw.optional.supplementalsse3", Ecx1, 9, SimdCeiling::Ssse3, false},
    {"hw.optional.sse4_1", Ecx1, 19, SimdCeiling::Sse41, false},
    {"hw.optional.sse4_2", Ecx1, 20, SimdCeiling::None, false},
    {"hw.optional.aes", Ecx1, 25, SimdCeiling::None, false},
    {"hw.optional.bmi1", Ebx7, 3, SimdCeiling::None, false},
    {"hw.optional.f16c", Ecx1, 29, SimdCeiling::None, true},
    {"hw.optional.avx1_0", Ecx1, 28, SimdCeiling::None, true},
    {"hw.optional.avx2_0", Ebx7, 5, SimdCeiling::None, true},
    {"hw.optional.fma", Ecx1, 12, SimdCeiling::None, true},
};

SimdCeiling ceilingFromEnvironment() {
    SimdCeiling ceiling = SimdCeiling::None;
    const char* text = std::getenv("STROBIX_SIMD");
    // Unset or empty stays None without a message; unknown text warns and also stays None, as
    // parseSimdCeiling writes only on a match.
    if (text && *text && !parseSimdCeiling(text, &ceiling))
        std::fprintf(stderr, "Strobix: ignoring STROBIX_SIMD=%s (use portable, sse2, ssse3 or sse41)\n", text);
    return ceiling;
}

// Set once during static initialisation, so later changes to the variable matter only through
// setSimdCeiling.
std::atomic<int> gCeiling{static_cast<int>(ceilingFromEnvironment())};

}  // namespace

bool parseSimdCeiling(const char* text, SimdCeiling* out) {
    static const struct { const char* name; SimdCeiling ceiling; } kNames[] = {
        {"portable", SimdCeiling::Portable}, {"sse2", SimdCeiling::Sse2},
        {"ssse3", SimdCeiling::Ssse3},       {"sse41", SimdCeiling::Sse41},
    };
    for (const auto& n : kNames) {
        if (text && std::strcmp(text, n.name) == 0) {
            *out = n.ceiling;
            return true;
        }
    }
    return false;
}

SimdCeiling simdCeiling() { return static_cast<SimdCeiling>(gCeiling.load(std::memory_order_relaxed)); }

void setSimdCeiling(SimdCeiling ceiling) { gCeiling.store(static_cast<int>(ceiling), std::memory_order_relaxed); }

int sysctlbyname(const char* name, void* oldp, size_t* oldlenp, const void* newp, size_t newlen) {
    const Key* key = nullptr;
    for (const Key& k : kKeys)
        if (name && std::strcmp(name, k.name) == 0) key = &k;
    if (!key) {
        errno = ENOENT;
        return -1;
    }
    // Keys are read-only: any new value fails with EPERM.
    if (newp || newlen) {
        errno = EPERM;
        return -1;
    }
    if (!oldlenp) {
        errno = EINVAL;
        return -1;
    }
    // A null buffer is a size query answering four bytes.
    if (!oldp) {
        *oldlenp = sizeof(int32_t);
        return 0;
    }
    if (*oldlenp < sizeof(int32_t)) {
        errno = ENOMEM;
        return -1;
    }
    // Like the kernel's table behind sysctl, the processor is asked once;
    // the ceiling applies to every answer.
    static const Registers r = readCpuid();
    const unsigned word = key->source == Edx1 ? r.leaf1Edx : key->source == Ecx1 ? r.leaf1Ecx : r.leaf7Ebx;
    bool present = (word >> key->bit) & 1u;
    if (key->needsAvxState && !r.osSavesAvx) present = false;
    // Levels and ceiling compare as ints: a level ranking above the ceiling reads 0 even when
    // cpuid has the feature; the ceiling is loaded on each call, so setSimdCeiling affects the
    // next query.
    if (static_cast<int>(key->level) > static_cast<int>(simdCeiling())) present = false;
    const int32_t value = present ? 1 : 0;
    std::memcpy(oldp, &value, sizeof value);
    *oldlenp = sizeof value;
    return 0;
}

}  // namespace ZQ::Platform

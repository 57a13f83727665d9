// Processor-feature queries in the shape of the BSD sysctlbyname call, answered
// for the "hw.optional." keys from the processor's own report (cpuid).
//
// A ceiling limits the answers so that every kernel build can be run on one
// machine: STROBIX_SIMD=portable|sse2|ssse3|sse41, read once when the library
// loads; features above the ceiling answer 0.
#pragma once

#include <cstddef>

namespace ZQ::Platform {

enum class SimdCeiling { Portable = 0, Sse2 = 1, Ssse3 = 2, Sse41 = 3, None = 4 };

// Returns 0 and the key's int32 value in *oldp, or -1 with errno set
// (ENOENT for an unknown key, ENOMEM for a short buffer, EPERM for a write).
int sysctlbyname(const char* name, void* oldp, size_t* oldlenp, const void* newp, size_t newlen);

SimdCeiling simdCeiling();
void setSimdCeiling(SimdCeiling ceiling);  // for unit tests

// Parses a STROBIX_SIMD value; false leaves *out alone.
bool parseSimdCeiling(const char* text, SimdCeiling* out);

}  // namespace ZQ::Platform

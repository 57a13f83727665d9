// Generators placed so that their next step lands on a chosen state, to reach
// draws the reset state only meets after billions of steps.
#pragma once

#include <cstdint>

#include "effect/Rand48.h"

namespace testing_rand48 {

constexpr uint64_t kMask48 = (uint64_t(1) << 48) - 1;
constexpr uint64_t kMultiplier = 0x5DEECE66Dull;
constexpr uint64_t kAddend = 0xB;

inline uint64_t stateOf(const Rand48& r) {
    return uint64_t(r.state[0]) | uint64_t(r.state[1]) << 16 | uint64_t(r.state[2]) << 32;
}

inline void setState(Rand48& r, uint64_t x) {
    r.state[0] = uint16_t(x);
    r.state[1] = uint16_t(x >> 16);
    r.state[2] = uint16_t(x >> 32);
}

// The multiplier is odd, so it has an inverse modulo 2^64 (Newton's iteration
// doubles the correct low bits each round: 3, 6, 12, 24, 48, 96).
inline uint64_t inverseMultiplier() {
    uint64_t inv = kMultiplier;
    for (int i = 0; i < 5; ++i) inv *= 2 - kMultiplier * inv;
    return inv;
}

inline Rand48 landingOn(uint64_t next) {
    Rand48 r;
    r.reset();
    setState(r, ((next - kAddend) * inverseMultiplier()) & kMask48);
    return r;
}

}  // namespace testing_rand48

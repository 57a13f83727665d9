// The 48-bit linear congruential generator behind the flash pattern, restarted
// from the same state before every walk so the pattern depends on nothing but
// the time and the parameters.
#pragma once

#include <cstdint>

struct Rand48 {
    uint16_t state[3];       // X, least significant limb first
    uint16_t multiplier[3];  // a, least significant limb first
    uint16_t addend;         // c

    void reset();
    // One step X = (a X + c) mod 2^48; the new state as a float in [0, 1].
    float nextFloat();
};

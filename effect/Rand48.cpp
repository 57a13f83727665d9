#include "effect/Rand48.h"

void Rand48::reset() {
    state[0] = 0x330E;
    state[1] = 0xABCD;
    state[2] = 0x1234;
    multiplier[0] = 0xE66D;
    multiplier[1] = 0xDEEC;
    multiplier[2] = 0x0005;
    addend = 0x000B;
}

float Rand48::nextFloat() {
    // Limb products in unsigned 32 bits: uint16 operands would promote to a
    // signed int, whose overflow is undefined.
    const uint32_t x0 = state[0], x1 = state[1], x2 = state[2];
    const uint32_t a0 = multiplier[0], a1 = multiplier[1], a2 = multiplier[2];
    const uint32_t p0 = x0 * a0 + uint32_t(addend);
    const uint32_t p1 = x1 * a0 + (p0 >> 16) + x0 * a1;
    const uint32_t p2 = x2 * a0 + x1 * a1 + x0 * a2 + (p1 >> 16);
    state[0] = uint16_t(p0);
    state[1] = uint16_t(p1);
    state[2] = uint16_t(p2);

    const double h = double(state[0]) * 0x1p-48;
    const double m = double(state[1]) * 0x1p-32 + h;
    const double v = double(state[2]) * 0x1p-16 + m;
    return float(v);
}

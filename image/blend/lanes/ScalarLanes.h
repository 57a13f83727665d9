// The lane operations on one float, for single pixels that compute a mode's
// formula in scalar code. A template on the build's tag, so each build gets
// its own instantiation compiled with its own flag.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace ZQ::Image::lanes {

template <class Tag>
struct ScalarLanes {
    using V = float;
    using Mask = bool;
    static V splat(float x) { return x; }
    static V loadAligned(const float* p) { return *p; }
    static V bits(uint32_t b) {
        float x;
        std::memcpy(&x, &b, sizeof x);
        return x;
    }
    static V add(V a, V b) { return a + b; }
    static V sub(V a, V b) { return a - b; }
    static V mul(V a, V b) { return a * b; }
    static V div(V a, V b) { return a / b; }
    static V sqrt(V a) { return std::sqrt(a); }
    static V min(V a, V b) { return a < b ? a : b; }
    static V max(V a, V b) { return a > b ? a : b; }
    static V abs(V a) {
        uint32_t b;
        std::memcpy(&b, &a, sizeof b);
        b &= 0x7FFFFFFFu;
        std::memcpy(&a, &b, sizeof a);
        return a;
    }
    static Mask lt(V a, V b) { return a < b; }
    static Mask eq(V a, V b) { return a == b; }
    static V select(Mask m, V a, V b) { return m ? a : b; }
    // a where m holds, else +0.0.
    static V keep(Mask m, V a) { return m ? a : 0.0f; }
};

}  // namespace ZQ::Image::lanes

#include "effect/FlashTiming.h"

#include <cmath>

float flashAmountAt(double time, double quirkTime, double randomQuirk, Rand48& random) {
    const float t = float(time);
    // Also ends the walk for an infinite time, or one too large for a float.
    if (!(t >= 0.0f) || !std::isfinite(t)) return 0.0f;
    const float mean = float(quirkTime);
    const float spread = float(randomQuirk / 100.0);

    float start = 0.0f;
    for (;;) {
        const float end = start + 2.0f;
        if (end > t) return 1.0f;
        const float u = random.nextFloat();
        const float g = (((u + u) + -1.0f) * spread + 1.0f) * mean;
        const float gap = 1.0f > g ? 1.0f : g;
        const float next = end + gap;
        if (!(t >= next)) return 0.0f;
        // Far enough from 0 a float start absorbs the window and the gap.
        if (!(next > start)) return 0.0f;
        start = next;
    }
}

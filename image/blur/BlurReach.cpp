/*
 * Turns a blur's sigma into a pixel reach and grows rectangles by it, clamping to the int32 range.
 */
#include "image/blur/BlurReach.h"

#include <climits>
#include <cmath>

namespace ZQ::Image {
namespace {

int32_t saturate(int64_t value) {
    return value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : int32_t(value);
}

}  // namespace

int32_t blurReach(float sigma) {
    // Example: sigma 2 gives ceil(7) = 7, and sigma 1 gives ceil(3.5) = 4.
    const float reach = std::ceil(3.5f * sigma);
    if (!(reach > 0)) return 0;
    return reach >= 2147483648.0f ? INT32_MAX : int32_t(reach);
}

Rect grownRect(const Rect& r, int32_t dx, int32_t dy) {
    return Rect{saturate(int64_t(r.x1) - dx), saturate(int64_t(r.y1) - dy), saturate(int64_t(r.x2) + dx),
                saturate(int64_t(r.y2) + dy)};
}

}  // namespace ZQ::Image

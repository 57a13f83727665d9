// A half-open rectangle of pixel coordinates, y growing upward.
#pragma once

#include <climits>
#include <cstdint>

namespace ZQ::Image {

struct Rect {
    int32_t x1 = INT_MAX;
    int32_t y1 = INT_MAX;
    int32_t x2 = INT_MIN;
    int32_t y2 = INT_MIN;
};

}  // namespace ZQ::Image

#include "host/ofx/Regions.h"

#include <climits>
#include <cmath>

namespace ZQ::Host::OFX {
namespace {

int32_t clampToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value <= double(INT_MIN)) return INT_MIN;
    if (value >= double(INT_MAX)) return INT_MAX;
    return static_cast<int32_t>(value);
}

}  // namespace

int32_t floorToInt(double value) { return clampToInt(std::floor(value)); }
int32_t ceilToInt(double value) { return clampToInt(std::ceil(value)); }

Image::Rect toRect(const OfxRectD& region) {
    Image::Rect rect;
    rect.x1 = floorToInt(region.x1);
    rect.y1 = floorToInt(region.y1);
    rect.x2 = ceilToInt(region.x2);
    rect.y2 = ceilToInt(region.y2);
    return rect;
}

}  // namespace ZQ::Host::OFX

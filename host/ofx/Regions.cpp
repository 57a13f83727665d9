/*
 * Converts between the host's double rectangles and integer pixel rectangles, and works out the
 * region an input must deliver. Every double-to-int conversion goes through clampToInt, which maps
 * NaN to 0 and saturates at the int32 limits.
 */
#include "host/ofx/Regions.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace ZQ::Host::OFX {
namespace {

// Casting NaN or an out-of-range double to an int is undefined, so both are handled before the
// cast. For example, 3e9 gives INT_MAX.
int32_t clampToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value <= double(INT_MIN)) return INT_MIN;
    if (value >= double(INT_MAX)) return INT_MAX;
    return static_cast<int32_t>(value);
}

}  // namespace

int32_t floorToInt(double value) { return clampToInt(std::floor(value)); }
int32_t ceilToInt(double value) { return clampToInt(std::ceil(value)); }

// Rounding outward keeps every partly covered pixel. With x1 = 0.5 and x2 = 9.2, the result spans
// pixels from 0 up to 10.
Image::Rect toRect(const OfxRectD& region) {
    Image::Rect rect;
    rect.x1 = floorToInt(region.x1);
    rect.y1 = floorToInt(region.y1);
    rect.x2 = ceilToInt(region.x2);
    rect.y2 = ceilToInt(region.y2);
    return rect;
}

OfxRectD toRectD(const Image::Rect& rect) {
    return OfxRectD{double(rect.x1), double(rect.y1), double(rect.x2), double(rect.y2)};
}

Image::Rect clippedIntersection(const Image::Rect& a, const Image::Rect& b) {
    Image::Rect r;
    r.x1 = std::max(a.x1, b.x1);
    r.y1 = std::max(a.y1, b.y1);
    // Raising x2 to at least x1 keeps the width non-negative. With a = [0,10) and b = [20,30),
    // both x1 and x2 come out as 20.
    r.x2 = std::max(std::min(a.x2, b.x2), r.x1);
    r.y2 = std::max(std::min(a.y2, b.y2), r.y1);
    return r;
}

Image::Rect regionOfInterestWithin(const Image::Rect& asked, const Image::Rect& rod) {
    const Image::Rect r = clippedIntersection(asked, rod);
    if (!isEmpty(r)) return r;
    // One pixel, kept inside int32 at the top edge.
    Image::Rect pixel;
    // Capping x1 at INT_MAX - 1 leaves room for the + 1 below without overflow.
    pixel.x1 = std::min(rod.x1, INT_MAX - 1);
    pixel.y1 = std::min(rod.y1, INT_MAX - 1);
    pixel.x2 = pixel.x1 + 1;
    pixel.y2 = pixel.y1 + 1;
    return pixel;
}

}  // namespace ZQ::Host::OFX

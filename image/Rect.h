// A half-open rectangle of pixel coordinates: columns x1 to x2 - 1, rows y1
// to y2 - 1. Sizes are formed in 64 bits so no rectangle overflows them.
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

constexpr Rect unboundedRect() { return Rect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}; }

inline bool operator==(const Rect& a, const Rect& b) {
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}
inline bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }

inline bool isEmpty(const Rect& r) { return !(r.x1 < r.x2 && r.y1 < r.y2); }
inline bool isUnbounded(const Rect& r) { return r == unboundedRect(); }

// Width and height, 0 for an empty rectangle.
inline int64_t width(const Rect& r) { return r.x1 < r.x2 ? int64_t(r.x2) - r.x1 : 0; }
inline int64_t height(const Rect& r) { return r.y1 < r.y2 ? int64_t(r.y2) - r.y1 : 0; }
inline uint64_t area(const Rect& r) { return uint64_t(width(r)) * uint64_t(height(r)); }

inline bool contains(const Rect& outer, const Rect& inner) {
    return inner.x1 >= outer.x1 && inner.x2 <= outer.x2 && inner.y1 >= outer.y1 && inner.y2 <= outer.y2;
}

inline Rect unite(const Rect& a, const Rect& b) {
    return Rect{a.x1 < b.x1 ? a.x1 : b.x1, a.y1 < b.y1 ? a.y1 : b.y1, a.x2 > b.x2 ? a.x2 : b.x2,
                a.y2 > b.y2 ? a.y2 : b.y2};
}

}  // namespace ZQ::Image

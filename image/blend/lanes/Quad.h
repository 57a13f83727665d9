// Four planes of a pixel group: lane i of each plane holds pixel i. A plain
// template, so every build may include it.
#pragma once

namespace ZQ::Image::lanes {

// L: a build's lane operations; one float in scalar code.
template <class L>
struct Quad {
    typename L::V r, g, b, a;
};

}  // namespace ZQ::Image::lanes

// Four single-precision channels R, G, B, A returned by value from the
// per-pixel functions that every build shares; a plain record, so any build
// may include it.
#pragma once

namespace ZQ::Image {

struct FloatPixel {
    float r, g, b, a;
};

}  // namespace ZQ::Image

// The settings every build of the HSV colour-correction kernel receives. A
// plain record, so the instruction-set builds may include it too.
#pragma once

namespace ZQ::Image {

struct HsvccOp {
    float hueShift;    // in turns: 1 is a full turn
    float saturation;  // factor on the HSV saturation
    float value;       // factor on the HSV value, the largest colour channel
};

}  // namespace ZQ::Image

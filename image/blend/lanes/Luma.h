// The two orders in which the blend modes sum a luma. Four-pixel groups add
// the blue and green terms first; single pixels computed in scalar code add
// the red and green terms first, shift colours by the luma in hundredths and
// take their clip bounds with the blue channel as the outer operand.
#pragma once

namespace ZQ::Image::lanes {

struct GroupLuma {
    template <class L>
    static typename L::V luma(typename L::V r, typename L::V g, typename L::V b) {
        return L::add(L::add(L::mul(b, L::splat(0.11f)), L::mul(g, L::splat(0.59f))), L::mul(r, L::splat(0.3f)));
    }
    template <class L>
    static typename L::V shiftLuma(typename L::V r, typename L::V g, typename L::V b) {
        return luma<L>(r, g, b);
    }
    template <class L>
    static typename L::V lowest(typename L::V r, typename L::V g, typename L::V b) {
        return L::min(L::min(r, g), b);
    }
    template <class L>
    static typename L::V highest(typename L::V r, typename L::V g, typename L::V b) {
        return L::max(L::max(r, g), b);
    }
};

struct PixelLuma {
    template <class L>
    static typename L::V luma(typename L::V r, typename L::V g, typename L::V b) {
        return L::add(L::add(L::mul(r, L::splat(0.3f)), L::mul(g, L::splat(0.59f))), L::mul(b, L::splat(0.11f)));
    }
    template <class L>
    static typename L::V shiftLuma(typename L::V r, typename L::V g, typename L::V b) {
        const auto greenRed = L::add(L::mul(g, L::splat(59.0f)), L::mul(r, L::splat(30.0f)));
        const auto sum = L::add(L::mul(b, L::splat(11.0f)), greenRed);
        return L::div(sum, L::splat(100.0f));
    }
    template <class L>
    static typename L::V lowest(typename L::V r, typename L::V g, typename L::V b) {
        return L::min(b, L::min(g, r));
    }
    template <class L>
    static typename L::V highest(typename L::V r, typename L::V g, typename L::V b) {
        return L::max(b, L::max(g, r));
    }
};

// The single pixels' luma and shift with the clip bounds taken in the group
// order, as some builds' single pixels take them.
struct PixelLumaPlainBounds : PixelLuma {
    template <class L>
    static typename L::V lowest(typename L::V r, typename L::V g, typename L::V b) {
        return GroupLuma::lowest<L>(r, g, b);
    }
    template <class L>
    static typename L::V highest(typename L::V r, typename L::V g, typename L::V b) {
        return GroupLuma::highest<L>(r, g, b);
    }
};

}  // namespace ZQ::Image::lanes

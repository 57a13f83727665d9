// The four-lane formula of each blend mode, written once for every build and
// depth: ModeFormula<L, mode> over a build's lane operations L gives
// four(bottom, top, op) on planar groups, and, for modes blended channel by
// channel, one(bottom, top, op) on a pixel held in channel order.
#pragma once

#include <type_traits>

#include "image/blend/BlendMode.h"

namespace ZQ::Image::lanes {

template <class L, BlendMode M>
struct ModeFormula;

}  // namespace ZQ::Image::lanes

#include "image/blend/lanes/ColourModes.h"
#include "image/blend/lanes/CompositeModes.h"
#include "image/blend/lanes/MaskModes.h"
#include "image/blend/lanes/SeparableModes.h"

namespace ZQ::Image::lanes {

// The formula a kernel of depth T runs. At 8 and 16 bits the clip of Hue,
// Saturation, Color and Luminosity can divide 0 by 0 for a few greys; there
// the group takes the colour 0 as a pixel computed alone does, so a pixel's
// result does not depend on where in the row it lies.
template <class L, class T, BlendMode M>
struct KernelFormula
    : std::conditional_t<!std::is_same_v<T, float> && M >= BlendMode::Hue && M <= BlendMode::Luminosity,
                         ColourFormula<L, M, GroupLuma, true>, ModeFormula<L, M>> {};

}  // namespace ZQ::Image::lanes

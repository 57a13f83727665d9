// The four-lane formula of each blend mode, written once for every build and
// depth: ModeFormula<L, mode> over a build's lane operations L gives
// four(bottom, top, op) on planar groups, and, for modes blended channel by
// channel, one(bottom, top, op) on a pixel held in channel order.
#pragma once

#include "image/blend/BlendMode.h"

namespace ZQ::Image::lanes {

template <class L, BlendMode M>
struct ModeFormula;

}  // namespace ZQ::Image::lanes

#include "image/blend/lanes/ColourModes.h"
#include "image/blend/lanes/CompositeModes.h"
#include "image/blend/lanes/MaskModes.h"
#include "image/blend/lanes/SeparableModes.h"

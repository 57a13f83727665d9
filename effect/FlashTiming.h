// Whether a frame time lies in a flash window: 1.0 on flash frames, 0.0 on
// all others. `random` must be freshly reset; the walk is its only user.
#pragma once

#include "effect/Rand48.h"

float flashAmountAt(double time, double quirkTime, double randomQuirk, Rand48& random);

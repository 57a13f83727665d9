// The SSSE3 build's entries and mode switches, one instance per depth.
#include "image/blend/BlendSimdEntries.h"
#include "image/blend/ssse3/Kernels.h"

STROBIX_BLEND_SWITCH(ssse3, Ssse3)

// The SSE2 build's entries and mode switches, one instance per depth.
#include "image/blend/BlendSimdEntries.h"
#include "image/blend/sse2/Kernels.h"

STROBIX_BLEND_SWITCH(sse2, Sse2)

// The SSE4.1 build's entries and mode switches, one instance per depth.
#include "image/blend/BlendSimdEntries.h"
#include "image/blend/sse41/Kernels.h"

STROBIX_BLEND_SWITCH(sse41, Sse41)

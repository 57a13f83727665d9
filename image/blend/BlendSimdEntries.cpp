// Until their kernels exist these builds decline every band and the next build runs.
#include "image/blend/BlendSimdEntries.h"

namespace ZQ::Image {

// Every parameter is unnamed and unread. The result is false for any channel type, mode and band,
// so the caller must blend the band by another path.
template <class T>
bool blendSsse3(const ImageView&, const ImageView&, const ImageView&, const Rect&, Progress&, int32_t, float) {
    return false;
}
// The SSE2 entry behaves the same as the SSSE3 entry: it answers false without touching the output
// or the progress.
template <class T>
bool blendSse2(const ImageView&, const ImageView&, const ImageView&, const Rect&, Progress&, int32_t, float) {
    return false;
}

// Expands to the three explicit instantiations (uint8_t, uint16_t and float) of one entry name. It
// is undefined right after its two uses so the name does not reach later code.
#define STROBIX_BLEND_SIMD_INSTANCES(entry)                                                                      \
    template bool entry<uint8_t>(const ImageView&, const ImageView&, const ImageView&, const Rect&, Progress&,  \
                                 int32_t, float);                                                               \
    template bool entry<uint16_t>(const ImageView&, const ImageView&, const ImageView&, const Rect&, Progress&, \
                                  int32_t, float);                                                              \
    template bool entry<float>(const ImageView&, const ImageView&, const ImageView&, const Rect&, Progress&,    \
                               int32_t, float);

STROBIX_BLEND_SIMD_INSTANCES(blendSsse3)
STROBIX_BLEND_SIMD_INSTANCES(blendSse2)

#undef STROBIX_BLEND_SIMD_INSTANCES

}  // namespace ZQ::Image

// The SSE4.1 build's entries and mode switches, one instance per depth.
#include <cstdint>

#include "image/blend/BlendSimdEntries.h"
#include "image/blend/sse41/Kernels.h"

namespace ZQ::Image {
namespace sse41 {

// Modes 1 to 41 by mode - 1; 41 is Normal with the inputs exchanged.
template <class T>
Kernel* const kernelTable[41] = {
#define STROBIX_SSE41_ENTRY(mode) &blend##mode##Sse41<T>,
    STROBIX_BLEND_KERNEL_MODES(STROBIX_SSE41_ENTRY)
#undef STROBIX_SSE41_ENTRY
    &blendNormalSse41<T>,
};

template <class T>
void blendByModeSse41(const ImageView& output, const ImageView& input0, const ImageView& input1, const Rect& band,
                      Progress& progress, int32_t mode, float opacity) {
    const SourceAccessor first{input0}, second{input1};
    const BlendOp op(opacity);
    const uint32_t index = uint32_t(mode) - 1u;
    if (index > 40u)
        blendNormalSse41<T>(output, first, second, band, op, progress);
    else if (index == 40u)
        blendNormalSse41<T>(output, second, first, band, op, progress);
    else
        kernelTable<T>[index](output, first, second, band, op, progress);
}

template void blendByModeSse41<uint8_t>(const ImageView&, const ImageView&, const ImageView&, const Rect&,
                                        Progress&, int32_t, float);
template void blendByModeSse41<uint16_t>(const ImageView&, const ImageView&, const ImageView&, const Rect&,
                                         Progress&, int32_t, float);
template void blendByModeSse41<float>(const ImageView&, const ImageView&, const ImageView&, const Rect&, Progress&,
                                      int32_t, float);

}  // namespace sse41

template <class T>
bool blendSse41(const ImageView& output, const ImageView& input0, const ImageView& input1, const Rect& band,
                Progress& progress, int32_t mode, float opacity) {
    sse41::blendByModeSse41<T>(output, input0, input1, band, progress, mode, opacity);
    return true;
}

template bool blendSse41<uint8_t>(const ImageView&, const ImageView&, const ImageView&, const Rect&, Progress&,
                                  int32_t, float);
template bool blendSse41<uint16_t>(const ImageView&, const ImageView&, const ImageView&, const Rect&, Progress&,
                                   int32_t, float);
template bool blendSse41<float>(const ImageView&, const ImageView&, const ImageView&, const Rect&, Progress&,
                                int32_t, float);

}  // namespace ZQ::Image

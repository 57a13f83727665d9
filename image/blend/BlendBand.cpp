/*
 * Blends one band of the blend filter's output from its bottom and top input images. SSE4.1, then
 * SSSE3, then SSE2 builds are tried in turn, each only when the processor reports it. The portable
 * kernel of the filter's mode runs when none of them takes the band. The file holds instances for
 * 8-bit, 16-bit and float channels.
 */
#include "image/blend/BlendBand.h"

#include "host/CpuFeatures.h"
#include "image/ImageView.h"
#include "image/Progress.h"
#include "image/blend/BlendFilter.h"
#include "image/blend/BlendPortable.h"
#include "image/blend/BlendSimdEntries.h"

namespace ZQ::Image {

template <class T>
void blendBand(const BlendFilter& filter, const Rect& band, int64_t threadTag) {
    HostProgress progress(filter.host, threadTag);
    const ImageView output = viewOf(*filter.output);
    const ImageView bottom = viewOf(*filter.inputImages[0]);
    const ImageView top = viewOf(*filter.inputImages[1]);
    const int32_t mode = int32_t(filter.blendMode);
    // Asked per band, never cached: the answer may be limited between renders.
    const uint32_t features = cpuFeatures();
    // A false answer passes the band on to the next build.
    if ((features & CpuFeatureSse41) && blendSse41<T>(output, bottom, top, band, progress, mode, filter.opacity))
        return;
    if ((features & CpuFeatureSsse3) && blendSsse3<T>(output, bottom, top, band, progress, mode, filter.opacity))
        return;
    if ((features & CpuFeatureSse2) && blendSse2<T>(output, bottom, top, band, progress, mode, filter.opacity))
        return;
    // BlendOp copies the opacity into four lanes as well as into its scalar field.
    const BlendOp op{filter.opacity};
    blendPortable<T>(filter.blendMode, output, SourceAccessor{bottom}, SourceAccessor{top}, band, op, progress);
}

template void blendBand<uint8_t>(const BlendFilter&, const Rect&, int64_t);
template void blendBand<uint16_t>(const BlendFilter&, const Rect&, int64_t);
template void blendBand<float>(const BlendFilter&, const Rect&, int64_t);

}  // namespace ZQ::Image

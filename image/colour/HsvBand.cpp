/*
 * Routes one band to a kernel. A plain value scale goes to the levels kernels. Otherwise it takes
 * the widest build the processor reports: SSE4.1, then SSSE3, then SSE2. The portable rows run
 * when none of these is present.
 */
#include "host/CpuFeatures.h"
#include "image/Progress.h"
#include "image/colour/HSVCCFilter.h"
#include "image/colour/HsvKernels.h"
#include "image/colour/HsvSimd.h"

namespace ZQ::Image {

template <class T>
void hsvccBand(const HSVCCFilter& filter, const Rect& band, int64_t threadTag) {
    if (filter.isValueScale()) {
        balanceBand<T>(filter, band, threadTag);
        return;
    }
    HostProgress progress(filter.host, threadTag);
    const ImageView output = viewOf(*filter.output);
    const ImageView input = viewOf(*filter.inputImages[0]);
    const float h = filter.hueShift, s = filter.saturation, v = filter.value;
    const uint32_t features = cpuFeatures();
    // An entry that returns true has written the whole band, so the first build present ends the
    // call.
    if ((features & CpuFeatureSse41) && sse41::hsvccSse41<T>(output, input, band, progress, h, s, v)) return;
    if ((features & CpuFeatureSsse3) && ssse3::hsvccSsse3<T>(output, input, band, progress, h, s, v)) return;
    if ((features & CpuFeatureSse2) && sse2::hsvccSse2<T>(output, input, band, progress, h, s, v)) return;
    hsvccRows<T>(output, SourceAccessor{input}, band, HsvccOp{h, s, v}, progress);
}

// One instantiation for each bit depth that renderBand dispatches.
template void hsvccBand<uint8_t>(const HSVCCFilter&, const Rect&, int64_t);
template void hsvccBand<uint16_t>(const HSVCCFilter&, const Rect&, int64_t);
template void hsvccBand<float>(const HSVCCFilter&, const Rect&, int64_t);

}  // namespace ZQ::Image

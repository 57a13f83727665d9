/*
 * Runs one band of the levels filter through the best build the processor offers. The filter's
 * gamma and clampWhite choose a linear or gamma variant, clamped or not. run then tries the SSE4.1
 * entry, then the SSE2 entry, then the portable row kernel. The scale and offset come from the
 * virtual scaleAndOffset, so derived filters can supply their own. The portable kernel needs the
 * offset already multiplied by white, and run does that conversion itself.
 */
#include "host/CpuFeatures.h"
#include "image/Progress.h"
#include "image/colour/BalanceFilter.h"
#include "image/colour/BalanceKernels.h"
#include "image/colour/BalanceSimd.h"

namespace ZQ::Image {
namespace {

template <class T>
constexpr float whiteOf() {
    return point_rows::white<T>();
}

using LinearEntry = bool(const ImageView&, const ImageView&, const Rect&, Progress&, float, float);
using GammaEntry = bool(const ImageView&, const ImageView&, const Rect&, Progress&, float, float, float);

// One variant in its three builds.
template <class Entry>
struct Builds {
    Entry* sse41;
    Entry* sse2;
    BalanceRowKernel* portable;
};

// clamp picks the variants that also cap each channel at white; all three builds always come from
// the same variant.
template <class T>
Builds<LinearEntry> linearBuilds(bool clamp) {
    if (clamp) return {&sse41::balanceClampLinear<T>, &sse2::balanceClampLinear<T>, &balanceClampLinearRows<T>};
    return {&sse41::balanceLinear<T>, &sse2::balanceLinear<T>, &balanceLinearRows<T>};
}

template <class T>
Builds<GammaEntry> gammaBuilds(bool clamp) {
    if (clamp) return {&sse41::balanceClampGamma<T>, &sse2::balanceClampGamma<T>, &balanceClampGammaRows<T>};
    return {&sse41::balanceGamma<T>, &sse2::balanceGamma<T>, &balanceGammaRows<T>};
}

// The SIMD entries take the offset in units of white; the portable kernels
// take it times white. power is passed to gamma entries only.
template <class T, class Entry, class... Power>
void run(const Builds<Entry>& builds, const ImageView& output, const ImageView& input, const Rect& band,
         HostProgress& progress, float scale, float offset, float power, Power... entryPower) {
    // A build runs only when the processor reports its instruction set; an entry that returns
    // false falls through to the next build.
    const uint32_t features = cpuFeatures();
    if ((features & CpuFeatureSse41) && builds.sse41(output, input, band, progress, scale, offset, entryPower...))
        return;
    if ((features & CpuFeatureSse2) && builds.sse2(output, input, band, progress, scale, offset, entryPower...))
        return;
    BalanceOp op;
    op.scale = scale;
    // For example, an offset of 0.1 on 8-bit channels becomes 25.5 here, and 6553.5 on 16-bit
    // channels.
    op.offset = offset * whiteOf<T>();
    op.power = power;
    builds.portable(output, SourceAccessor{input}, band, op, progress);
}

}  // namespace

void setBalanceProgress(Progress& progress, int64_t done, int64_t total) { progress.setProgress(done, total); }

template <class T>
void balanceBand(const BalanceFilter& filter, const Rect& band, int64_t threadTag) {
    HostProgress progress(filter.host, threadTag);
    const ImageView output = viewOf(*filter.output);
    const ImageView input = viewOf(*filter.inputImages[0]);
    float so[2];
    filter.scaleAndOffset(so);
    if (filter.gamma == 1.0f) {
        // Only a gamma of exactly 1 takes the kernels without a power; the power argument 1
        // reaches only the portable op, whose linear kernels do not read it.
        run<T>(linearBuilds<T>(filter.clampWhite), output, input, band, progress, so[0], so[1], 1.0f);
    } else {
        const float power = balancePower(filter.gamma);
        // power is passed twice: once for the portable op and once as the gamma entries' extra
        // argument.
        run<T>(gammaBuilds<T>(filter.clampWhite), output, input, band, progress, so[0], so[1], power, power);
    }
}

// The three channel types that renderBand selects for bit depths 8, 16 and 32.
template void balanceBand<uint8_t>(const BalanceFilter&, const Rect&, int64_t);
template void balanceBand<uint16_t>(const BalanceFilter&, const Rect&, int64_t);
template void balanceBand<float>(const BalanceFilter&, const Rect&, int64_t);

}  // namespace ZQ::Image

/*
 * Connects the premultiply filter to its one input and hands each band, with its 8-bit, 16-bit and
 * float premultiply kernels, to runAlphaBand.
 */
#include "image/PremultAlphaFilter.h"

namespace ZQ::Image {

PremultAlphaFilter::PremultAlphaFilter(FilterBase* input) { connectInputs({input}); }

const char* PremultAlphaFilter::name() const { return "PremultAlpha"; }

// The output may share the input's buffer.
bool PremultAlphaFilter::canProcessInPlace(int64_t) const { return true; }

void PremultAlphaFilter::renderBand(const Rect* band, int64_t threadTag) {
    runAlphaBand(*this, *band, threadTag, premultBand8, premultBand16, premultBandFloat);
}

}  // namespace ZQ::Image

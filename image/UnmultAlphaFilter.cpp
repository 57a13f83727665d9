/*
 * Connects the unpremultiply filter to its one input and hands each band, with its 8-bit, 16-bit
 * and float unpremultiply kernels, to runAlphaBand.
 */
#include "image/UnmultAlphaFilter.h"

namespace ZQ::Image {

UnmultAlphaFilter::UnmultAlphaFilter(FilterBase* input) { connectInputs({input}); }

const char* UnmultAlphaFilter::name() const { return "UnmultAlpha"; }

// The output may share the input's buffer.
bool UnmultAlphaFilter::canProcessInPlace(int64_t) const { return true; }

void UnmultAlphaFilter::renderBand(const Rect* band, int64_t threadTag) {
    runAlphaBand(*this, *band, threadTag, unmultBand8, unmultBand16, unmultBandFloat);
}

}  // namespace ZQ::Image

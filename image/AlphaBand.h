// The band entry shared by the premultiply and unmultiply filters: both run
// one row kernel over the output's band, reading input 0.
#pragma once

#include <cstdint>

#include "image/AlphaKernels.h"
#include "image/Filter.h"
#include "image/ImageView.h"
#include "image/Progress.h"

namespace ZQ::Image {

using AlphaBandEntry = void(const Filter&, const Rect&, int64_t);

template <AlphaRowKernel* kernel>
void alphaBand(const Filter& filter, const Rect& band, int64_t threadTag) {
    const ImageView output = viewOf(*filter.output);
    const SourceAccessor input = accessorOf(*filter.inputImages[0]);
    const AlphaOp op;
    HostProgress progress(filter.host, threadTag);
    kernel(output, input, band, op, progress);
}

// Runs the entry for the output's depth; another depth is left untouched.
inline void runAlphaBand(const Filter& filter, const Rect& band, int64_t threadTag, AlphaBandEntry* entry8,
                         AlphaBandEntry* entry16, AlphaBandEntry* entryFloat) {
    switch (filter.output->bitDepth) {
    case 8: entry8(filter, band, threadTag); break;
    case 16: entry16(filter, band, threadTag); break;
    case 32: entryFloat(filter, band, threadTag); break;
    default: break;
    }
}

}  // namespace ZQ::Image

// The base of the filters that compute their output in bands of rows, one
// band per host thread.
#pragma once

#include <cstdint>

#include "image/FilterBase.h"

namespace ZQ::Image {

template <class HostAdaptor>
class FilterOf : public FilterBaseOf<HostAdaptor> {
public:
    void renderCpu(HostAdaptor* host, ImageLayer* output, ImageLayer** inputs) override;
    // Writes exactly the band's pixels of output, reading the inputs.
    virtual void renderBand(const Rect* band, int64_t threadTag) = 0;

    // Band threadIndex of threadCount over the output's rows; heights differ by at most one.
    void renderThreadBand(uint32_t threadIndex, uint32_t threadCount, int64_t threadTag);

    // Set just before the bands run; read-only while they do.
    HostAdaptor* host = nullptr;
    ImageLayer* output = nullptr;
    ImageLayer** inputImages = nullptr;
};

extern template class FilterOf<Host::OFX::Host>;
using Filter = FilterOf<Host::OFX::Host>;

// Rows y1 + H*index/count up to y1 + H*(index+1)/count of bounds, full width.
Rect bandOf(const Rect& bounds, uint32_t index, uint32_t count);

}  // namespace ZQ::Image

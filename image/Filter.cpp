/*
 * Splits a filter's CPU render across host threads. renderCpu stores the host, output and input
 * images in the filter, then hands the host a job that calls renderThreadBand on each thread. Each
 * thread then renders the rows that bandOf assigns to its index. The stored fields must be set
 * before runThreaded starts the bands.
 */
#include "image/Filter.h"

namespace ZQ::Image {
namespace {

template <class H>
struct BandJob {
    FilterOf<H>* filter;
    void (FilterOf<H>::*member)(uint32_t, uint32_t, int64_t);
};

template <class H>
void runMemberOnThread(uint32_t threadIndex, uint32_t threadCount, int64_t threadTag, void* argument) {
    BandJob<H>& job = *static_cast<BandJob<H>*>(argument);
    (job.filter->*job.member)(threadIndex, threadCount, threadTag);
}

}  // namespace

Rect bandOf(const Rect& bounds, uint32_t index, uint32_t count) {
    const int64_t rows = height(bounds);
    Rect band = bounds;
    if (count == 0 || rows == 0) {
        band.y2 = band.y1;
        return band;
    }
    // Example: 10 rows in 3 bands give offsets 0–3, 3–6 and 6–10 from y1, so neighbouring bands
    // share an edge and every row is covered once.
    band.y1 = int32_t(bounds.y1 + int64_t(uint64_t(rows * index) / count));
    band.y2 = int32_t(bounds.y1 + int64_t(uint64_t(rows * (int64_t(index) + 1)) / count));
    return band;
}

template <class H>
void FilterOf<H>::renderCpu(H* adaptor, ImageLayer* out, ImageLayer** images) {
    host = adaptor;
    output = out;
    inputImages = images;
    BandJob<H> job{this, &FilterOf<H>::renderThreadBand};
    adaptor->runThreaded(&runMemberOnThread<H>, &job, 0);
}

template <class H>
void FilterOf<H>::renderThreadBand(uint32_t threadIndex, uint32_t threadCount, int64_t threadTag) {
    const Rect band = bandOf(output->bounds, threadIndex, threadCount);
    renderBand(&band, threadTag);
}

template class FilterOf<Host::OFX::Host>;

}  // namespace ZQ::Image

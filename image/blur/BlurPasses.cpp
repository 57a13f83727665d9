/*
 * Runs a separable Deriche blur on CPU image layers in two threaded passes: horizontally from a
 * view of the source, grown by each axis's reach around the core, into an intermediate with the
 * core's columns and the view's rows, then vertically from that intermediate into the destination
 * over the core, the overlap of destination and source. The constructor computes both axes'
 * coefficients, checks the formats and allocates; run() then makes both passes, splitting rows or
 * columns among host threads, and clears the destination outside the core. Four-channel layers on
 * an SSE2 CPU take the RGBA line routines; otherwise each channel is filtered as its own line. A
 * pass that was interrupted throws before the next one starts.
 */
#include "image/blur/BlurPasses.h"

#include "host/CpuFeatures.h"
#include "host/Exception.h"
#include "host/ofx/HostMemoryBlock.h"
#include "image/blur/BlurReach.h"
#include "image/blur/DericheLine.h"
#include "image/blur/DericheLineRgba.h"

namespace ZQ::Image {
namespace {

// 8, 16 and 32 bits give 1, 2 and 4 bytes per channel.
int64_t channelBytes(const ImageLayer& layer) { return layer.bitDepth / 8; }
int64_t pixelBytes(const ImageLayer& layer) { return channelBytes(layer) * layer.components; }

// Offsets are taken from the layer's lower bounds in 64-bit arithmetic; e.g. bounds starting at
// (10,5), 400-byte rows and 4-byte pixels put (12,7) at data + 800 + 8.
unsigned char* pixelAt(const ImageLayer& layer, int32_t x, int32_t y) {
    return static_cast<unsigned char*>(layer.data) + (int64_t(y) - layer.bounds.y1) * layer.rowBytes +
           (int64_t(x) - layer.bounds.x1) * pixelBytes(layer);
}

// A layer with a texture index or without data has no CPU pixels to blur or clear.
bool hasPixels(const ImageLayer& layer) { return layer.textureIndex == 0 && layer.data; }

Rect intersection(const Rect& a, const Rect& b) {
    return Rect{a.x1 > b.x1 ? a.x1 : b.x1, a.y1 > b.y1 ? a.y1 : b.y1, a.x2 < b.x2 ? a.x2 : b.x2,
                a.y2 < b.y2 ? a.y2 : b.y2};
}

// Thread index of count's share of [first, first + size), as 64-bit offsets.
void shareOf(int64_t size, uint32_t index, uint32_t count, int64_t* begin, int64_t* end) {
    // Unsigned 64-bit products avoid signed overflow; e.g. size 10 over 3 threads gives [0,3),
    // [3,6) and [6,10), so the shares cover the range with no gaps or overlaps.
    if (count == 0) {
        *begin = *end = 0;
        return;
    }
    *begin = int64_t(uint64_t(size) * index / count);
    *end = int64_t(uint64_t(size) * (uint64_t(index) + 1) / count);
}

// A thread's doubles in host memory, given back however the pass ends.
class WorkBuffer {
public:
    // The extra alignof(double) bytes let the start be rounded up to a double boundary, e.g. an
    // address of 1003 with 8-byte alignment becomes 1008.
    WorkBuffer(const Host::OFX::Host& host, uint64_t doubles) : block_(host) {
        block_.allocate(doubles * sizeof(double) + alignof(double));
        const uintptr_t start = reinterpret_cast<uintptr_t>(block_.data);
        const uintptr_t aligned = (start + alignof(double) - 1) & ~uintptr_t(alignof(double) - 1);
        data = reinterpret_cast<double*>(aligned);
    }
    double* data;

private:
    Host::OFX::HostMemoryBlock block_;
};

}  // namespace

BlurPasses::BlurPasses(Host::OFX::Host* host, ImageLayer* source, ImageLayer* destination, int32_t orderX,
                       int32_t orderY, float sigmaX, float sigmaY)
    : host(host), source(source), destination(destination), sourceView(host), intermediate(host) {
    // The coefficients are computed before any early return, whatever the layers hold.
    coeffX.compute(orderX, double(sigmaX));
    coeffY.compute(orderY, double(sigmaY));

    if (!hasPixels(*destination) || !source || !hasPixels(*source)) return;
    core = intersection(destination->bounds, source->bounds);
    if (isEmpty(core)) {
        // An empty overlap is reset to an empty Rect{} so that run() skips both passes and clears
        // the whole destination.
        core = Rect{};
        return;
    }
    const int32_t depth = destination->bitDepth, components = destination->components;
    // Checked only when there is a core: depth must be 8, 16 or 32 with 1 to 4 channels, equal in
    // source and destination.
    if ((depth != 8 && depth != 16 && depth != 32) || components < 1 || components > 4 ||
        source->bitDepth != depth || source->components != components)
        throw Host::OFX::Error(kOfxStatErrImageFormat);

    sourceView.subView(*source, grownRect(core, blurReach(sigmaX), blurReach(sigmaY)));
    const Rect& view = sourceView.bounds;
    // The horizontal pass produces only the core's columns, but over every row of the view, which
    // the vertical pass needs for its reach.
    intermediate.allocateLike(sourceView, Rect{core.x1, view.y1, core.x2, view.y2});
}

void BlurPasses::run() {
    if (!isEmpty(core)) {
        const bool rgba = (cpuFeatures() & CpuFeatureSse2) && destination->components == 4;
        runPass(rgba ? &BlurPasses::horizontalRgba : &BlurPasses::horizontal);
        runPass(rgba ? &BlurPasses::verticalRgba : &BlurPasses::vertical);
    }
    // Runs even with an empty core, so a destination that misses the source ends fully cleared.
    clearOutsideCore();
}

void BlurPasses::callPass(uint32_t index, uint32_t count, int64_t threadTag, void* job) {
    PassJob& j = *static_cast<PassJob*>(job);
    (j.passes->*j.pass)(index, count, threadTag);
}

void BlurPasses::runPass(Pass pass) {
    PassJob job{this, pass};
    // Every thread runs callPass with the same job, which carries this object and the member pass
    // to call.
    host->runThreaded(&BlurPasses::callPass, &job, 0);
    // A stopped share ends quietly on its thread; the next pass must not
    // read what it left unwritten.
    if (host->interrupted.load()) throw Interrupted();
}

void BlurPasses::horizontalRgba(uint32_t index, uint32_t count, int64_t threadTag) {
    horizontalShare(index, count, threadTag, true);
}
void BlurPasses::verticalRgba(uint32_t index, uint32_t count, int64_t threadTag) {
    verticalShare(index, count, threadTag, true);
}
void BlurPasses::horizontal(uint32_t index, uint32_t count, int64_t threadTag) {
    horizontalShare(index, count, threadTag, false);
}
void BlurPasses::vertical(uint32_t index, uint32_t count, int64_t threadTag) {
    verticalShare(index, count, threadTag, false);
}

// The total is the core's width plus the intermediate's height: the horizontal pass reports
// finished rows, the vertical pass reports that height plus columns, so one count spans both
// passes. Without progress reporting the thread still checks for an abort.
void BlurPasses::progress(int64_t threadTag, uint64_t done) const {
    if (reportsProgress)
        host->reportProgress(threadTag, done, uint64_t(width(core)) + uint64_t(height(intermediate.bounds)));
    else
        host->checkAbort(threadTag);
}

void BlurPasses::horizontalShare(uint32_t index, uint32_t count, int64_t threadTag, bool rgba) {
    const Rect& view = sourceView.bounds;
    const Rect& inter = intermediate.bounds;
    int64_t first, last;
    // Threads split the intermediate's rows.
    shareOf(height(inter), index, count, &first, &last);
    if (first == last) return;

    const int32_t components = destination->components;
    DericheLines shape;
    shape.count = int32_t(width(view));
    shape.n = int32_t(width(inter));
    // count input samples per line, n outputs, starting offset samples in; e.g. a view reaching 3
    // columns left of the core gives offset 3.
    shape.offset = inter.x1 - view.x1;
    shape.inStride = pixelBytes(sourceView);
    shape.outStride = pixelBytes(intermediate);
    // The channels of a pixel lie side by side: the per-channel kind takes
    // them as lines of one call.
    shape.lines = rgba ? 1 : components;
    shape.inLineStep = shape.outLineStep = channelBytes(sourceView);
    // One double per input sample per channel of a row.
    WorkBuffer work(*host, uint64_t(shape.count) * uint64_t(rgba ? 4 : components));

    const int32_t bits = destination->bitDepth, white = destination->maxChannelValue();
    const DericheTerms terms = coeffX.terms();
    for (int64_t row = first; row < last; ++row) {
        const int32_t y = int32_t(inter.y1 + row);
        const unsigned char* in = pixelAt(sourceView, view.x1, y);
        unsigned char* out = pixelAt(intermediate, inter.x1, y);
        if (rgba)
            dericheLinesRgbaByDepth(in, out, work.data, bits, white, shape, terms);
        else
            dericheLinesByDepth(in, out, work.data, bits, white, shape, terms);
        // Only rows whose y is a multiple of 32 report, to keep calls rare.
        if (y % 32 == 0) progress(threadTag, uint64_t(row));
    }
}

void BlurPasses::verticalShare(uint32_t index, uint32_t count, int64_t threadTag, bool rgba) {
    const Rect& inter = intermediate.bounds;
    int64_t first, last;
    // Threads split the core's columns, each running strips of kBlurStripColumns columns in one
    // call.
    shareOf(width(core), index, count, &first, &last);
    if (first == last) return;

    const int32_t components = destination->components;
    DericheLines shape;
    shape.count = int32_t(height(inter));
    shape.n = int32_t(height(core));
    // The rows the intermediate extends above the core, which the filter reads but doesn't output.
    shape.offset = core.y1 - inter.y1;
    shape.inStride = intermediate.rowBytes;
    shape.outStride = destination->rowBytes;
    // The RGBA routine takes one pixel per line; otherwise each channel of each column is a line,
    // so a strip holds columns times components lines.
    const int64_t step = rgba ? pixelBytes(intermediate) : channelBytes(intermediate);
    shape.inLineStep = shape.outLineStep = step;
    const int32_t linesPerColumn = rgba ? 1 : components;
    // Sized for a full strip at four channels, which covers every channel count allowed.
    WorkBuffer work(*host, uint64_t(shape.count) * kBlurStripColumns * 4);

    const int32_t bits = destination->bitDepth, white = destination->maxChannelValue();
    const DericheTerms terms = coeffY.terms();
    const uint64_t rows = uint64_t(height(inter));
    for (int64_t column = first; column < last; column += kBlurStripColumns) {
        // The last strip of a share may be narrower: 70 columns with a strip of 32 run as 32, 32
        // and 6.
        const int64_t columns = last - column < kBlurStripColumns ? last - column : kBlurStripColumns;
        const int32_t x = int32_t(core.x1 + column);
        shape.lines = int32_t(columns) * linesPerColumn;
        const unsigned char* in = pixelAt(intermediate, x, inter.y1);
        unsigned char* out = pixelAt(*destination, x, core.y1);
        if (rgba)
            dericheLinesRgbaByDepth(in, out, work.data, bits, white, shape, terms);
        else
            dericheLinesByDepth(in, out, work.data, bits, white, shape, terms);
        // Columns at x multiples of 32 report, continuing the count after the horizontal pass's
        // rows.
        for (int64_t c = column; c < column + columns; ++c)
            if ((core.x1 + c) % 32 == 0) progress(threadTag, rows + uint64_t(c));
    }
}

void BlurPasses::clearOutsideCore() {
    if (!hasPixels(*destination)) return;
    const Rect& d = destination->bounds;
    if (isEmpty(core)) {
        destination->clearRect(d);
        return;
    }
    // The bands below and above the core span the full width; the side bands take only the core's
    // rows, so no pixel is cleared twice.
    destination->clearRect(Rect{d.x1, d.y1, d.x2, core.y1});
    destination->clearRect(Rect{d.x1, core.y2, d.x2, d.y2});
    destination->clearRect(Rect{d.x1, core.y1, core.x1, core.y2});
    destination->clearRect(Rect{core.x2, core.y1, d.x2, core.y2});
}

}  // namespace ZQ::Image

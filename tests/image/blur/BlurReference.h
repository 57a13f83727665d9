// The blur by its definition, for the tests to hold the filter against: each
// row of the source into an intermediate at the source's depth, then each
// column of that into the destination, one line at a time; zeros where the
// source gives nothing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "image/Rect.h"
#include "image/blur/BlurReach.h"
#include "image/blur/DericheCoefficients.h"
#include "image/blur/DericheLine.h"
#include "image/blur/DericheLineRgba.h"

namespace blurtest {

using ZQ::Image::Rect;

// Pixels anywhere in memory; rowBytes a multiple of the channel size.
struct PlainImage {
    Rect bounds;
    unsigned char* data;
    // data addresses pixel (bounds.x1, bounds.y1), so rowBytes may be negative, with rows running
    // upward in memory.
    int64_t rowBytes;
    int32_t bits;
    int32_t components;

    // Bytes per channel: 1, 2 or 4 for 8, 16 and 32 bits.
    int64_t channelBytes() const { return bits / 8; }
    unsigned char* at(int32_t x, int32_t y) const {
        return data + (int64_t(y) - bounds.y1) * rowBytes + (int64_t(x) - bounds.x1) * channelBytes() * components;
    }
};

// Every destination pixel is zeroed first. Whatever lies outside the source's overlap therefore
// stays 0, and an empty overlap leaves an all-zero destination.
inline void referenceBlur(const PlainImage& source, const PlainImage& destination, float sigmaX, float sigmaY,
                          bool fourChannels, int32_t orderX = 0, int32_t orderY = 0) {
    const Rect& d = destination.bounds;
    const int64_t pixel = destination.channelBytes() * destination.components;
    for (int32_t y = d.y1; y < d.y2; ++y) std::memset(destination.at(d.x1, y), 0, size_t(pixel * (d.x2 - d.x1)));
    // core is the destination pixels the source covers. view is core widened by each deviation's
    // reach (ceil of 3.5 sigma) and cut back to the source: the samples the passes read.
    const Rect core{std::max(d.x1, source.bounds.x1), std::max(d.y1, source.bounds.y1),
                    std::min(d.x2, source.bounds.x2), std::min(d.y2, source.bounds.y2)};
    if (ZQ::Image::isEmpty(core)) return;
    const Rect grown = ZQ::Image::grownRect(core, ZQ::Image::blurReach(sigmaX), ZQ::Image::blurReach(sigmaY));
    // With source {-7, 3, 60, 50}, destination {0, 10, 45, 41} and deviations 4.5 and 2, the
    // reaches are 16 and 7. core is then the destination, grown is {-16, 3, 61, 48} and view is
    // {-7, 3, 60, 48}.
    const Rect view{std::max(grown.x1, source.bounds.x1), std::max(grown.y1, source.bounds.y1),
                    std::min(grown.x2, source.bounds.x2), std::min(grown.y2, source.bounds.y2)};

    ZQ::Image::DericheCoefficients kx, ky;
    kx.compute(orderX, double(sigmaX));
    ky.compute(orderY, double(sigmaY));
    // white is the channel's full value: 255, 65535, or 1 for float.
    const int32_t bits = destination.bits, white = bits == 8 ? 255 : bits == 16 ? 65535 : 1;
    // The four-channel filter takes a whole pixel per call. Otherwise each channel gets its own
    // call, offset c channels into the pixel.
    const int32_t channels = destination.components, lines = fourChannels ? 1 : channels;
    const int64_t channel = destination.channelBytes();

    // The intermediate holds only core's columns but all of view's rows, which the vertical pass
    // reads.
    std::vector<unsigned char> buffer(size_t(pixel * (core.x2 - core.x1) * (view.y2 - view.y1)));
    const PlainImage inter{Rect{core.x1, view.y1, core.x2, view.y2}, buffer.data(), pixel * (core.x2 - core.x1),
                           bits, channels};
    // Four doubles per sample of the longer view side, shared by both passes and every call.
    std::vector<double> work(size_t(std::max(view.x2 - view.x1, view.y2 - view.y1)) * 4);
    const auto line = [&](const unsigned char* in, unsigned char* out, int32_t count, int32_t n, int64_t inStride,
                          int64_t outStride, int32_t offset, const ZQ::Image::DericheCoefficients& k) {
        for (int32_t c = 0; c < lines; ++c) {
            // The line filters take strides in channels, so byte strides are divided by the
            // channel size.
            const int32_t is = int32_t(inStride / channel), os = int32_t(outStride / channel);
            if (fourChannels)
                ZQ::Image::dericheLineRgbaByDepth(in, out, work.data(), bits, white, count, n, is, os, offset, k);
            else
                ZQ::Image::dericheLineByDepth(in + c * channel, out + c * channel, work.data(), bits, white, count, n,
                                              is, os, offset, k);
        }
    };
    // In the horizontal pass each view row reads count = view width samples and writes core's n
    // columns, starting offset samples in. In the example that is 67 read, 45 written, offset 7.
    for (int32_t y = view.y1; y < view.y2; ++y)
        line(source.at(view.x1, y), inter.at(core.x1, y), view.x2 - view.x1, core.x2 - core.x1, pixel, pixel,
             core.x1 - view.x1, kx);
    // In the vertical pass each core column of the intermediate, stepping by its rowBytes, goes
    // into the destination's core rows. The offset is core.y1 − view.y1, 7 in the example.
    for (int32_t x = core.x1; x < core.x2; ++x)
        line(inter.at(x, view.y1), destination.at(x, core.y1), view.y2 - view.y1, core.y2 - core.y1, inter.rowBytes,
             destination.rowBytes, core.y1 - view.y1, ky);
}

}  // namespace blurtest

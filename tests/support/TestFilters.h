// Small filters for graph tests: each adds to the red channel of what it
// reads, so a rendered pixel tells which nodes it went through, and each
// records what the engine handed it.
#pragma once

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "host/Exception.h"
#include "image/Filter.h"

namespace support {

using ZQ::Image::FilterBase;
using ZQ::Image::ImageLayer;
using ZQ::Image::Rect;

inline char* pixelAddress(const ImageLayer& image, int32_t x, int32_t y) {
    return static_cast<char*>(image.data) + (int64_t(y) - image.bounds.y1) * image.rowBytes +
           (int64_t(x) - image.bounds.x1) * (image.bitDepth / 8) * image.components;
}

// Red of the output = red of input 0 (+ red of input 1) + delta; the other
// channels come from input 0. Integer channels saturate.
template <class T>
void addRedRows(const ImageLayer& out, ImageLayer* const* inputs, size_t count, const Rect& band, double delta) {
    for (int32_t y = band.y1; y < band.y2; ++y)
        for (int32_t x = band.x1; x < band.x2; ++x) {
            T pixel[4], other[4];
            std::memcpy(pixel, pixelAddress(*inputs[0], x, y), sizeof pixel);
            double red = double(pixel[0]) + delta;
            if (count > 1) {
                std::memcpy(other, pixelAddress(*inputs[1], x, y), sizeof other);
                red += double(other[0]);
            }
            if constexpr (sizeof(T) < 4) red = std::min<double>(std::max<double>(red, 0), (1 << (8 * sizeof(T))) - 1);
            pixel[0] = T(red);
            std::memcpy(pixelAddress(out, x, y), pixel, sizeof pixel);
        }
}

class AddRedFilter : public ZQ::Image::Filter {
public:
    AddRedFilter(std::initializer_list<FilterBase*> sources, double delta, bool inPlace = true,
                 const char* kind = "addRed")
        : delta(delta), inPlace(inPlace), kind(kind) {
        connectInputs(sources);
    }
    AddRedFilter(FilterBase* source, double delta, bool inPlace = true, const char* kind = "addRed")
        : AddRedFilter({source}, delta, inPlace, kind) {}

    const char* name() const override { return kind; }
    bool canProcessInPlace(int64_t) const override { return inPlace; }
    bool isEquivalent(const FilterBase& other) const override {
        const auto* same = dynamic_cast<const AddRedFilter*>(&other);
        return sameKind(other) && same && same->delta == delta;
    }
    void renderCpu(ZQ::Host::OFX::Host* host, ImageLayer* out, ImageLayer** images) override {
        ++renders;
        outputData = out->data;
        outputBounds = out->bounds;
        inputData = images ? images[0]->data : nullptr;
        ZQ::Image::Filter::renderCpu(host, out, images);
    }
    void renderBand(const Rect* band, int64_t threadTag) override {
        const size_t count = inputs.size();
        switch (output->bitDepth) {
            case 8: addRedRows<uint8_t>(*output, inputImages, count, *band, delta); break;
            case 16: addRedRows<uint16_t>(*output, inputImages, count, *band, delta); break;
            case 32: addRedRows<float>(*output, inputImages, count, *band, delta / 255.0); break;
        }
        if (band->y2 > band->y1) host->reportProgress(threadTag, 1, 1);
    }

    double delta;
    bool inPlace;
    const char* kind;
    std::atomic<int> renders{0};
    void* outputData = nullptr;
    void* inputData = nullptr;
    Rect outputBounds;
};

// Asks its input for `margin` more pixels on every side, like a blur.
class GrowFilter : public AddRedFilter {
public:
    GrowFilter(FilterBase* source, int32_t margin, double delta = 0, bool inPlace = true)
        : AddRedFilter(source, delta, inPlace, "grow"), margin(margin) {}
    Rect inputRegion(const Rect& rect, int64_t) const override {
        if (ZQ::Image::isEmpty(rect)) return rect;
        auto grow = [](int32_t v, int64_t by) { return int32_t(std::clamp<int64_t>(v + by, INT_MIN, INT_MAX)); };
        return Rect{grow(rect.x1, -margin), grow(rect.y1, -margin), grow(rect.x2, margin), grow(rect.y2, margin)};
    }
    int32_t margin;
};

// Throws from the one band that holds the output's middle row, as a filter
// that runs out of memory or meets an error halfway through its rows.
class FailFilter : public AddRedFilter {
public:
    enum class Failure { OutOfMemory, Error };
    FailFilter(FilterBase* source, Failure failure)
        : AddRedFilter(source, 0, true, failure == Failure::OutOfMemory ? "failMemory" : "failError"),
          failure(failure) {}
    void renderBand(const Rect* band, int64_t threadTag) override {
        const int64_t middle = (int64_t(output->bounds.y1) + output->bounds.y2) / 2;
        if (band->y1 <= middle && middle < band->y2) {
            if (failure == Failure::OutOfMemory) throw std::bad_alloc();
            throw ZQ::Host::OFX::Error(kOfxStatErrValue);
        }
        AddRedFilter::renderBand(band, threadTag);
    }
    Failure failure;
};

}  // namespace support

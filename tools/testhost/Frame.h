// The pixels of one clip at one time, laid out as a host lays out its images:
// either row order, any row padding, any offset of the pixel pointer from a
// 64-byte boundary. The buffer holds the rows and that slack and nothing more,
// so AddressSanitizer sees a plug-in that reads past the frame.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "host/ofx/OfxCore.h"
#include "host/ofx/OfxNames.h"

namespace testhost {

struct ImageFormat {
    std::string depth = kOfxBitDepthByte;             // OfxBitDepthByte/Short/Half/Float or any text
    std::string components = kOfxImageComponentRGBA;  // RGBA/RGB/Alpha or any text
    std::string premultiplication = kOfxImageAlphaPremultiplied;  // empty: property not set at all
};

struct FrameLayout {
    bool topDown = false;  // true: rows run downward in memory, rowBytes negative
    size_t misalign = 0;   // bytes the pixel pointer is moved off a 64-byte boundary
    size_t padding = 0;    // extra bytes at the end of each row
    bool noData = false;   // images of this frame carry a null "OfxImagePropData"
};

class Frame {
public:
    // Throws std::length_error when a row would not fit the int row bytes.
    Frame(OfxRectI bounds, ImageFormat format = {}, FrameLayout layout = {});
    ~Frame();
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    const OfxRectI& bounds() const { return bounds_; }
    const ImageFormat& format() const { return format_; }
    const FrameLayout& layout() const { return layout_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Depth (Byte 1, Short/Half 2, Float 4; other texts 1) times components
    // (RGBA 4, RGB 3, Alpha 1; other texts 4).
    int bytesPerPixel() const { return bytesPerPixel_; }
    int rowBytes() const { return rowBytes_; }  // negative when topDown
    void* data() { return data_; }              // pixel (x1, y1); null when noData
    // Throws std::out_of_range outside the bounds, and for a frame without data.
    void* pixel(int x, int y);
    // Only for frames whose misalign suits T; fillPattern copies bytes instead.
    template <class T> T& at(int x, int y, int channel) {
        return static_cast<T*>(pixel(x, y))[channel];
    }

    void fill(unsigned char byte);  // the pixel bytes of every row, not the padding
    // Channel c of pixel (x, y) gets a value that identifies it:
    // 8-bit (x*7 + y*13 + c*31) & 0xFF; 16-bit (x*257 + y*4099 + c*65) & 0xFFFF;
    // float the 8-bit value / 255.0f. RGBA, RGB or Alpha at 8, 16 or 32 bits
    // only; other formats throw std::invalid_argument.
    void fillPattern();
    double patternValue(int x, int y, int c) const;

private:
    struct Release {
        void operator()(unsigned char* p) const;
    };

    OfxRectI bounds_;
    ImageFormat format_;
    FrameLayout layout_;
    int width_ = 0, height_ = 0;
    int bytesPerPixel_ = 0;
    int rowBytes_ = 0;
    std::unique_ptr<unsigned char, Release> buffer_;
    size_t slack_ = 0;  // bytes before the first row in memory
    unsigned char* data_ = nullptr;
};

}  // namespace testhost

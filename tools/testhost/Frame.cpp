/*
 * Builds the pixel buffer for one frame and writes known values into it. The constructor sizes
 * each row from the bounds, format and padding. It then places the (x1, y1) row so the pixel
 * pointer lands misalign bytes past a 64-byte boundary, allocating only the slack plus the rows.
 * Under AddressSanitizer the slack is poisoned, and the destructor unpoisons it before the buffer
 * member frees the memory. pixel turns bounds coordinates into an address through the signed row
 * bytes, and fill, fillPattern and patternValue build on it or on the same pattern functions.
 */
#include "tools/testhost/Frame.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>

#if defined(__SANITIZE_ADDRESS__)
// Defined when the compiler reports AddressSanitizer, through GCC's macro or Clang's feature test.
#define TESTHOST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESTHOST_ASAN 1
#endif
#endif
#ifdef TESTHOST_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace testhost {
namespace {

// Alignment of every allocation and the boundary that misalign is measured from.
constexpr size_t kBoundary = 64;

int depthBytes(const std::string& depth) {
    if (depth == kOfxBitDepthShort || depth == kOfxBitDepthHalf) return 2;
    if (depth == kOfxBitDepthFloat) return 4;
    return 1;
}

int componentCount(const std::string& components) {
    if (components == kOfxImageComponentRGB) return 3;
    if (components == kOfxImageComponentAlpha) return 1;
    return 4;
}

// Half is sized at 2 bytes by depthBytes but has no pattern here, and neither has any unlisted
// text; fillPattern and patternValue throw for those.
bool patterned(const ImageFormat& f) {
    const bool depthOk = f.depth == kOfxBitDepthByte || f.depth == kOfxBitDepthShort ||
                         f.depth == kOfxBitDepthFloat;
    const bool componentsOk = f.components == kOfxImageComponentRGBA ||
                              f.components == kOfxImageComponentRGB ||
                              f.components == kOfxImageComponentAlpha;
    return depthOk && componentsOk;
}

// The difference is taken in 64 bits so far-apart bounds cannot overflow; an empty or inverted
// range gives 0, e.g. from 5 to 2 gives 0.
int extent(int from, int to) {
    const int64_t n = int64_t(to) - int64_t(from);
    return n > 0 ? static_cast<int>(n) : 0;
}

// Wide arithmetic, so far-off coordinates mask instead of overflowing.
unsigned pattern8(int x, int y, int c) {
    return static_cast<unsigned>((int64_t(x) * 7 + int64_t(y) * 13 + int64_t(c) * 31) & 0xFF);
}

unsigned pattern16(int x, int y, int c) {
    return static_cast<unsigned>((int64_t(x) * 257 + int64_t(y) * 4099 + int64_t(c) * 65) & 0xFFFF);
}

// The slack before the first row cannot come out of the allocator exactly;
// poisoning it keeps reads there visible.
void poison(const void* p, size_t bytes) {
#ifdef TESTHOST_ASAN
    ASAN_POISON_MEMORY_REGION(p, bytes);
#else
    (void)p;
    (void)bytes;
#endif
}

void unpoison(const void* p, size_t bytes) {
#ifdef TESTHOST_ASAN
    ASAN_UNPOISON_MEMORY_REGION(p, bytes);
#else
    (void)p;
    (void)bytes;
#endif
}

}  // namespace

// Must pair with the aligned operator new in the constructor, using the same alignment.
void Frame::Release::operator()(unsigned char* p) const {
    ::operator delete(p, std::align_val_t{kBoundary});
}

Frame::Frame(OfxRectI bounds, ImageFormat format, FrameLayout layout)
    : bounds_(bounds), format_(std::move(format)), layout_(layout) {
    width_ = extent(bounds.x1, bounds.x2);
    height_ = extent(bounds.y1, bounds.y2);
    bytesPerPixel_ = depthBytes(format_.depth) * componentCount(format_.components);
    // Example: width 10 in RGBA Float is 10 * 16 = 160 bytes, and padding 8 makes the stride 168.
    const uint64_t stride = uint64_t(width_) * uint64_t(bytesPerPixel_) + layout_.padding;
    if (layout_.padding > size_t(INT_MAX) || stride > uint64_t(INT_MAX))
        throw std::length_error("frame rows too long for int row bytes");
    rowBytes_ = layout_.topDown ? -static_cast<int>(stride) : static_cast<int>(stride);
    // Frames without data keep their geometry but allocate nothing, so data_ stays null and pixel
    // throws.
    if (layout_.noData) return;

    // Where the (x1, y1) row sits above the first row in memory.
    const uint64_t firstRowOffset = layout_.topDown && height_ > 0 ? (height_ - 1) * stride : 0;
    // Chosen so that slack + firstRowOffset is misalign modulo 64: top-down with 3 rows of stride
    // 100 gives offset 200, 200 % 64 = 8, slack (3 + 64 - 8) % 64 = 59, and 59 + 200 = 259 = 4 *
    // 64 + 3.
    slack_ = static_cast<size_t>((layout_.misalign + kBoundary - firstRowOffset % kBoundary) % kBoundary);
    const size_t bytes = slack_ + static_cast<size_t>(height_) * static_cast<size_t>(stride);
    buffer_.reset(static_cast<unsigned char*>(
        ::operator new(std::max<size_t>(bytes, 1), std::align_val_t{kBoundary})));
    poison(buffer_.get(), slack_);
    // For top-down frames data_ points at the last row in memory, and the negative rowBytes walks
    // back toward the buffer start.
    data_ = buffer_.get() + slack_ + firstRowOffset;
}

Frame::~Frame() {
    if (buffer_) unpoison(buffer_.get(), slack_);
}

void* Frame::pixel(int x, int y) {
    if (!data_ || x < bounds_.x1 || x >= bounds_.x2 || y < bounds_.y1 || y >= bounds_.y2)
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") is not in the frame");
    // ptrdiff_t keeps the product signed and wide, so a negative rowBytes moves the address
    // backward.
    const ptrdiff_t row = ptrdiff_t(y - bounds_.y1) * rowBytes_;
    const ptrdiff_t column = ptrdiff_t(x - bounds_.x1) * bytesPerPixel_;
    return data_ + row + column;
}

void Frame::fill(unsigned char byte) {
    if (!data_) return;
    // Writes only width * bytesPerPixel bytes per row, so the padding and slack keep whatever they
    // held.
    for (int y = 0; y < height_; ++y)
        std::memset(data_ + ptrdiff_t(y) * rowBytes_, byte, size_t(width_) * size_t(bytesPerPixel_));
}

void Frame::fillPattern() {
    if (!patterned(format_)) throw std::invalid_argument("no pattern for this frame's format");
    if (!data_) return;
    const int channels = componentCount(format_.components);
    for (int y = bounds_.y1; y < bounds_.y2; ++y)
        for (int x = bounds_.x1; x < bounds_.x2; ++x)
            for (int c = 0; c < channels; ++c) {
                // pixel re-checks the bounds on every channel write; x and y stay inside the
                // bounds here.
                unsigned char* p = static_cast<unsigned char*>(pixel(x, y));
                if (format_.depth == kOfxBitDepthByte) {
                    p[c] = static_cast<unsigned char>(pattern8(x, y, c));
                } else if (format_.depth == kOfxBitDepthShort) {
                    const auto v = static_cast<uint16_t>(pattern16(x, y, c));
                    std::memcpy(p + c * sizeof v, &v, sizeof v);  // misaligned frames too
                } else {
                    // Float stores the 8-bit value scaled into [0, 1]; e.g. channel 0 of (1, 2) is
                    // (7 + 26) / 255 = 33 / 255.
                    const float v = static_cast<float>(pattern8(x, y, c)) / 255.0f;
                    std::memcpy(p + c * sizeof v, &v, sizeof v);
                }
            }
}

// Computes the value fillPattern writes without reading pixels, so it answers for frames without
// data and for any coordinates.
double Frame::patternValue(int x, int y, int c) const {
    if (!patterned(format_)) throw std::invalid_argument("no pattern for this frame's format");
    if (format_.depth == kOfxBitDepthByte) return pattern8(x, y, c);
    if (format_.depth == kOfxBitDepthShort) return pattern16(x, y, c);
    // The quotient is taken in float, as in fillPattern, so the double returned equals the stored
    // float exactly.
    return static_cast<float>(pattern8(x, y, c)) / 255.0f;
}

}  // namespace testhost

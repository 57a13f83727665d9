/*
 * Prepares and inspects host frames for fuzzed render sessions. Every pixel byte and each row's
 * padding can be filled with a byte from a salted hash of its position, so later checks can tell a
 * written byte from an untouched one. Raw snapshots allow byte-for-byte comparison. A test clip's
 * properties and frame are configured from a ClipPlan, and a source frame is filled with a pattern
 * or a flat fill plus scripted special values.
 */
#include "tools/fuzz/SessionFrames.h"

#include <cstring>
#include <stdexcept>

#include "host/ofx/OfxNames.h"

namespace fuzz {

using testhost::Frame;

namespace {

// A byte no render should leave behind by chance; two salts tell a written
// pixel from an unwritten one.
uint8_t poison(int x, int y, int i, uint32_t salt, int shift = 0) {
    // Mixes the coordinates, byte index and salt into one hash; shift is added last, which moves
    // the byte by shift modulo 256.
    uint32_t h = uint32_t(x) * 0x9E3779B1u ^ uint32_t(y) * 0x85EBCA77u ^ uint32_t(i) * 0xC2B2AE3Du ^ salt;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return uint8_t(h + uint32_t(shift));
}

// The padding after a row's last pixel; no plug-in may touch it.
uint8_t* rowPadding(Frame& frame, int y) {
    // The byte right after the last pixel of row y, so padding is taken to follow each row's
    // pixels.
    return static_cast<uint8_t*>(frame.pixel(frame.bounds().x2 - 1, y)) + frame.bytesPerPixel();
}

void writeSpecial(Frame& frame, uint32_t special) {
    const int w = frame.width(), h = frame.height();
    if (!frame.data() || w == 0 || h == 0) return;
    // The bits above the low four pick the position; the low three pick the value.
    const uint32_t position = special >> 4;
    const int x = frame.bounds().x1 + int(position % uint32_t(w)), y = frame.bounds().y1 + int(position / uint32_t(w) % uint32_t(h));
    const int bytes = channelBytes(frame.format().depth);
    // For a 4-by-3 float frame with four channels, special 0x53 gives position 5, so x is x1 + 1,
    // y is y1 + 1, channel 1, and value 3, which is 1e30f.
    const int channel = int(position % uint32_t(frame.bytesPerPixel() / bytes));
    auto* p = static_cast<uint8_t*>(frame.pixel(x, y)) + channel * bytes;
    const unsigned which = special & 7;
    // Four-byte channels get floats, two-byte ones 16-bit integers, and every other size 8-bit
    // values.
    if (bytes == 4) {
        const float values[] = {__builtin_nanf(""), __builtin_inff(), -__builtin_inff(), 1e30f, -1.0f, 2.0f, -0.0f, 1e-40f};
        std::memcpy(p, &values[which], 4);
    } else if (bytes == 2) {
        const uint16_t values[] = {0, 65535, 1, 32768, 65534, 255, 256, 12345};
        std::memcpy(p, &values[which], 2);
    } else {
        const uint8_t values[] = {0, 255, 1, 128, 254, 127, 2, 200};
        *p = values[which];
    }
}

void fillSource(Frame& frame, const ClipPlan& c) {
    // Filled content gets only the flat fill, with no specials.
    if (c.content == Content::Filled) return frame.fill(c.fill);
    try {
        frame.fillPattern();
    } catch (const std::invalid_argument&) {
        frame.fill(c.fill);  // formats without a pattern
    }
    // Specials are written after the base content, whichever base was used.
    for (uint32_t special : c.specials) writeSpecial(frame, special);
}

}  // namespace

void poisonFrame(Frame& frame, uint32_t salt, int shift) {
    // Frames without data or width are left as they are.
    if (!frame.data() || frame.width() == 0) return;
    const OfxRectI b = frame.bounds();
    for (int y = b.y1; y < b.y2; ++y) {
        for (int x = b.x1; x < b.x2; ++x) {
            auto* p = static_cast<uint8_t*>(frame.pixel(x, y));
            for (int i = 0; i < frame.bytesPerPixel(); ++i) p[i] = poison(x, y, i, salt, shift);
        }
        uint8_t* padding = rowPadding(frame, y);
        // Padding uses x = x2 and no shift, so its poison is the same whatever shift the pixels
        // used; paddingPoisoned checks it the same way.
        for (size_t i = 0; i < frame.layout().padding; ++i) padding[i] = poison(b.x2, y, int(i), salt);
    }
}

bool paddingPoisoned(Frame& frame, uint32_t salt) {
    // Frames without data or width count as intact.
    if (!frame.data() || frame.width() == 0) return true;
    for (int y = frame.bounds().y1; y < frame.bounds().y2; ++y) {
        const uint8_t* padding = rowPadding(frame, y);
        for (size_t i = 0; i < frame.layout().padding; ++i)
            if (padding[i] != poison(frame.bounds().x2, y, int(i), salt)) return false;
    }
    return true;
}

std::vector<uint8_t> snapshot(Frame* frame) {
    std::vector<uint8_t> bytes;
    if (!frame || !frame->data() || frame->width() == 0) return bytes;
    // Each row is copied from its first pixel through its padding, so a stray write into padding
    // also changes the snapshot.
    const size_t row = size_t(frame->width()) * size_t(frame->bytesPerPixel()) + frame->layout().padding;
    for (int y = frame->bounds().y1; y < frame->bounds().y2; ++y) {
        const auto* first = static_cast<const uint8_t*>(frame->pixel(frame->bounds().x1, y));
        bytes.insert(bytes.end(), first, first + row);
    }
    return bytes;
}

// True only when every byte of the pixel still holds its poison for this salt and shift.
bool poisoned(Frame& frame, int x, int y, uint32_t salt, int shift) {
    const auto* p = static_cast<const uint8_t*>(frame.pixel(x, y));
    for (int i = 0; i < frame.bytesPerPixel(); ++i)
        if (p[i] != poison(x, y, i, salt, shift)) return false;
    return true;
}

uint8_t poisonByte(int x, int y, int byte, uint32_t salt, int shift) { return poison(x, y, byte, salt, shift); }

void setUpClip(testhost::Clip& clip, const ClipPlan& c, bool source) {
    // Both are erased first because each is set again only when the plan asks, so a plan without
    // them leaves them unset.
    for (const char* name : {kOfxImageEffectPropRegionOfDefinition, kOfxImageClipPropConnected})
        clip.properties().erase(name);
    if (c.hasRegion) clip.properties().setDoubles(kOfxImageEffectPropRegionOfDefinition, {c.region.x1, c.region.y1, c.region.x2, c.region.y2});
    // A negative value leaves the connected property unset.
    if (c.connected >= 0) clip.properties().setInt(kOfxImageClipPropConnected, c.connected);
    clip.properties().setString(kOfxImageEffectPropPixelDepth, c.format.depth);
    clip.properties().setString(kOfxImageEffectPropComponents, c.format.components);
    // The unmapped depth and components are set to the same values as the mapped ones.
    clip.properties().setString(kOfxImageClipPropUnmappedPixelDepth, c.format.depth);
    clip.properties().setString(kOfxImageClipPropUnmappedComponents, c.format.components);
    // Premultiplication is set only when the plan names one.
    if (!c.format.premultiplication.empty())
        clip.properties().setString(kOfxImageEffectPropPreMultiplication, c.format.premultiplication);
    clip.setCropToRegion(c.cropToRegion);
    // Without a frame, the clip keeps only its properties and crop setting.
    if (!c.hasFrame) return;
    Frame& frame = clip.setFrame(c.bounds, c.format, c.layout);
    // Only source frames get content; any other frame is left as setFrame made it.
    if (source) fillSource(frame, c);
}

}  // namespace fuzz

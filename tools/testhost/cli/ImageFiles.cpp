/*
 * Moves pixels between files and frames through OpenImageIO. readPicture reads any file into float
 * RGBA, filling grey, opaque alpha and unmultiplying associated alpha; copyToFrame and writeFrame
 * convert to or from the frame's depth. Frames keep rows bottom-up, so both start at topRow and
 * step by a negative row stride, making the frame's top row the file's first.
 */
#include "tools/testhost/cli/ImageFiles.h"

#include <OpenImageIO/imageio.h>

#include <cstddef>
#include <vector>

#include "host/ofx/OfxNames.h"

namespace cli {
namespace {

OIIO::TypeDesc pixelType(const testhost::Frame& frame) {
    const std::string& depth = frame.format().depth;
    if (depth == kOfxBitDepthByte) return OIIO::TypeDesc::UINT8;
    if (depth == kOfxBitDepthShort) return OIIO::TypeDesc::UINT16;
    if (depth == kOfxBitDepthFloat) return OIIO::TypeDesc::FLOAT;
    // Any other depth, such as half float, is refused rather than converted.
    throw ImageFileError("frames of depth " + depth + " are not converted");
}

int bitsFor(OIIO::TypeDesc type) {
    switch (type.basetype) {
    case OIIO::TypeDesc::UINT8:
    case OIIO::TypeDesc::INT8: return 8;
    case OIIO::TypeDesc::UINT16:
    case OIIO::TypeDesc::INT16: return 16;
    // Every other base type, float and half among them, keeps full precision at 32 bits.
    default: return 32;
    }
}

// The frame's top row, where a file starts; files step downward from it.
unsigned char* topRow(testhost::Frame& frame) {
    // Bounds run upward with y2 exclusive, so for bounds 0 to 360 the top row is y 359.
    return static_cast<unsigned char*>(frame.pixel(frame.bounds().x1, frame.bounds().y2 - 1));
}

void checkRgba(const testhost::Frame& frame) {
    if (frame.format().components != kOfxImageComponentRGBA)
        throw ImageFileError("only RGBA frames are converted");
}

}  // namespace

Picture readPicture(const std::string& path, int* bits) {
    // Formats that store straight alpha hand it over as stored.
    OIIO::ImageSpec config;
    config.attribute("oiio:UnassociatedAlpha", 1);
    auto in = OIIO::ImageInput::open(path, &config);
    if (!in) throw ImageFileError(OIIO::geterror());
    const OIIO::ImageSpec& spec = in->spec();
    const int channels = spec.nchannels;
    if (spec.width <= 0 || spec.height <= 0 || channels <= 0)
        throw ImageFileError(path + ": the image has no pixels");
    std::vector<float> raw(size_t(spec.image_pixels()) * size_t(channels));
    if (!in->read_image(0, 0, 0, channels, OIIO::TypeDesc::FLOAT, raw.data())) throw ImageFileError(in->geterror());

    int alpha = spec.alpha_channel;
    // Without a tagged alpha channel, a two- or four-channel file is taken to carry alpha last;
    // one or three channels stay opaque.
    if (alpha < 0 && (channels == 2 || channels == 4)) alpha = channels - 1;
    // A spec without the unassociated-alpha attribute set counts as premultiplied.
    const bool premultiplied = alpha >= 0 && spec.get_int_attribute("oiio:UnassociatedAlpha", 0) == 0;
    const bool grey = channels < 3;
    Picture picture(spec.width, spec.height);
    for (int y = 0; y < spec.height; ++y)
        for (int x = 0; x < spec.width; ++x) {
            const float* from = &raw[(size_t(y) * size_t(spec.width) + size_t(x)) * size_t(channels)];
            float* to = picture.pixel(x, y);
            for (int c = 0; c < 3; ++c) to[c] = from[grey ? 0 : c];
            to[3] = alpha >= 0 ? from[alpha] : 1.0f;
            // A zero alpha leaves the colour as read, avoiding division by zero; (0.25, 0.25,
            // 0.25, 0.5) becomes (0.5, 0.5, 0.5, 0.5).
            if (premultiplied && to[3] > 0.0f)
                for (int c = 0; c < 3; ++c) to[c] /= to[3];
        }
    if (bits) *bits = bitsFor(spec.format);
    return picture;
}

bool canWrite(const std::string& path) {
    const bool found = OIIO::ImageOutput::create(path) != nullptr;
    if (!found) OIIO::geterror();  // fetched, as newer OpenImageIO prints unfetched errors at exit
    return found;
}

void copyToFrame(const Picture& picture, testhost::Frame& frame) {
    checkRgba(frame);
    if (picture.width != frame.width() || picture.height != frame.height())
        throw ImageFileError("the picture and the frame differ in size");
    const OIIO::TypeDesc type = pixelType(frame);
    // Four components per frame pixel, so 8 bytes for a 16-bit frame.
    const auto pixelBytes = OIIO::stride_t(4 * type.size());
    if (!OIIO::convert_image(4, picture.width, picture.height, 1, picture.rgba.data(), OIIO::TypeDesc::FLOAT,
                             OIIO::AutoStride, OIIO::AutoStride, OIIO::AutoStride, topRow(frame), type, pixelBytes,
                             -OIIO::stride_t(frame.rowBytes()), OIIO::AutoStride))
        throw ImageFileError(OIIO::geterror());
}

void writeFrame(testhost::Frame& frame, const std::string& path) {
    checkRgba(frame);
    auto out = OIIO::ImageOutput::create(path);
    if (!out) throw ImageFileError(OIIO::geterror());
    const OIIO::TypeDesc type = pixelType(frame);
    // With three channels the pixel stride still spans four components, so alpha is skipped.
    const int channels = out->supports("alpha") ? 4 : 3;
    OIIO::ImageSpec spec(frame.width(), frame.height(), channels, type);
    // The pixels are straight already: the writer must not unmultiply them.
    spec.attribute("oiio:UnassociatedAlpha", 1);
    if (!out->open(path, spec)) throw ImageFileError(out->geterror());
    const auto pixelBytes = OIIO::stride_t(4 * type.size());
    const bool written = out->write_image(type, topRow(frame), pixelBytes, -OIIO::stride_t(frame.rowBytes()));
    // Closed even after a failed write, so the file is released before the error is thrown.
    const bool closed = out->close();
    if (!written || !closed) throw ImageFileError(out->geterror());
}

}  // namespace cli

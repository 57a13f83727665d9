// Image files through OpenImageIO, and the copies between them and a clip's
// frames (RGBA at 8, 16 or 32 bits, rows from the bottom up).
#pragma once

#include <stdexcept>
#include <string>

#include "tools/testhost/Frame.h"
#include "tools/testhost/cli/Picture.h"

namespace cli {

struct ImageFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Any image OpenImageIO reads, as straight RGBA: grey fills all three colours,
// a missing alpha is opaque, premultiplied data is unmultiplied. `bits` gets
// the depth that keeps the file's precision: 8, 16 or 32.
Picture readPicture(const std::string& path, int* bits = nullptr);

// True when OpenImageIO has a writer for the name's extension.
bool canWrite(const std::string& path);

// The picture converted to the frame's depth; the sizes must match.
void copyToFrame(const Picture& picture, testhost::Frame& frame);

// The frame's pixels as they are, straight alpha, at the frame's depth or the
// nearest one the format holds; without alpha where the format has none.
void writeFrame(testhost::Frame& frame, const std::string& path);

}  // namespace cli

// How the SSE4.1 build blends the pixels it takes one at a time: the forms
// every build shares, with this build's own operators of AddAlpha and
// PremultipliedOver.
#pragma once

#include "image/blend/BlendMode.h"
#include "image/blend/lanes/SinglePixelTable.h"
#include "image/blend/sse41/BytePixels.h"
#include "image/blend/sse41/FloatPixels.h"
#include "image/blend/sse41/Lanes.h"
#include "image/blend/sse41/WordPixels.h"

namespace ZQ::Image::sse41 {

struct Build;

template <class T>
void addAlphaPixelSse41(const BlendOp& op, unsigned char* out, const unsigned char* bottom,
                        const unsigned char* top) {
    lanes::addAlphaRawPixel<Tag, T>(op, out, bottom, top);
}
template <class T>
void premultipliedOverPixelSse41(const BlendOp& op, unsigned char* out, const unsigned char* bottom,
                                 const unsigned char* top) {
    lanes::premultipliedOverRawPixel<Tag, T>(op, out, bottom, top);
}

struct OwnOperators {
    template <class T>
    using AddAlpha = lanes::PixelOperator<addAlphaPixelSse41<T>>;
    template <class T>
    using PremultipliedOver = lanes::PixelOperator<premultipliedOverPixelSse41<T>>;
};

template <class T, BlendMode M>
struct SinglePixel : lanes::SharedSingle<Build, Tag, T, M, OwnOperators> {};

// What the shared frame needs of this build.
struct Build {
    using Lanes = sse41::Lanes;
    template <class T>
    using Pixels = sse41::Pixels<T>;
    template <class T, BlendMode M>
    using Single = SinglePixel<T, M>;
};

}  // namespace ZQ::Image::sse41

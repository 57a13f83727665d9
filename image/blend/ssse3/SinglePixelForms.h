// How the SSSE3 build blends the pixels it takes one at a time: the forms
// every build shares, with this build's own operators of AddAlpha and
// PremultipliedOver.
#pragma once

#include "image/blend/BlendMode.h"
#include "image/blend/lanes/SinglePixelTable.h"
#include "image/blend/ssse3/Lanes.h"
#include "image/blend/ssse3/Pixels.h"

namespace ZQ::Image::ssse3 {

struct Build;

template <class T>
void addAlphaPixelSsse3(const BlendOp& op, unsigned char* out, const unsigned char* bottom,
                        const unsigned char* top) {
    lanes::addAlphaRawPixel<Tag, T>(op, out, bottom, top);
}
template <class T>
void premultipliedOverPixelSsse3(const BlendOp& op, unsigned char* out, const unsigned char* bottom,
                                 const unsigned char* top) {
    lanes::premultipliedOverRawPixel<Tag, T>(op, out, bottom, top);
}

struct OwnOperators {
    template <class T>
    using AddAlpha = lanes::PixelOperator<addAlphaPixelSsse3<T>>;
    template <class T>
    using PremultipliedOver = lanes::PixelOperator<premultipliedOverPixelSsse3<T>>;
};

template <class T, BlendMode M>
struct SinglePixel : lanes::SharedSingle<Build, Tag, T, M, OwnOperators> {};

// What the shared frame needs of this build.
struct Build {
    using Lanes = ssse3::Lanes;
    template <class T>
    using Pixels = ssse3::Pixels<T>;
    template <class T, BlendMode M>
    using Single = SinglePixel<T, M>;
};

}  // namespace ZQ::Image::ssse3

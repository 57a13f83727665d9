// Portable kernels of the component modes Hue, Saturation, Color and
// Luminosity: a whole blend colour rebuilt from the two pixels, then
// composited like the blend value of every value mode.
#pragma once

#include "image/blend/BlendValueModes.h"
#include "image/blend/ComponentColour.h"
#include "image/blend/ComponentModes.h"

namespace ZQ::Image {

namespace component {

inline float channelOf(const FloatPixel& p, int i) { return i == 0 ? p.r : i == 1 ? p.g : p.b; }

inline Rgb colourOf(const float* pixel) { return Rgb{pixel[0], pixel[1], pixel[2]}; }

// Hue and Saturation: colour() on the normalised pixels; quantised into the
// blend pixel with the top's raw alpha at 8 and 16 bits.
template <class T, class Colour>
void rebuiltKernel(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top, const Rect& band,
                   const BlendOp& op, Progress& progress, Colour colour) {
    const BlendOp once = op;
    blendRows<T>(output, bottom, top, band, progress, [&](const T* b, const T* t, T* out) {
        float nb[4], nt[4];
        for (int c = 0; c < 4; ++c) {
            nb[c] = normalise(b[c]);
            nt[c] = normalise(t[c]);
        }
        const FloatPixel blend = colour(nb, nt);
        if constexpr (isFloatChannel<T>)
            value_mode::generalComposite(once, out, b, t, [&](int c) { return channelOf(blend, c); });
        else
            storeWord(out, value_mode::overBottom(b, t, once.opacity,
                                                  [&](int c) { return quantise<T>(channelOf(blend, c)); }));
    });
}

// Color and Luminosity: one pixel's colour shifted to the other's luminance.
// At 8 and 16 bits the shared function forms the blend pixel; it is generic,
// so the float instance never names an overload that does not exist.
template <class T, class BlendPixelFn>
void shiftedKernel(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top, const Rect& band,
                   const BlendOp& op, Progress& progress, bool shiftTop, BlendPixelFn blendPixel) {
    const BlendOp once = op;
    blendRows<T>(output, bottom, top, band, progress, [&](const T* b, const T* t, T* out) {
        if constexpr (isFloatChannel<T>) {
            const float* shifted = shiftTop ? t : b;
            const float* measured = shiftTop ? b : t;
            const Rgb blend = setLum(colourOf(shifted), lum100(colourOf(measured)));
            value_mode::generalComposite(once, out, b, t, [&](int c) { return channelOf(blend, c); });
        } else {
            T blend[4];
            unpackPixel(blend, blendPixel(b, t));
            storeWord(out, mixModeResult(b, t, blend, once.opacity));
        }
    });
}

}  // namespace component

template <class T>
void blendHue(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top, const Rect& band,
              const BlendOp& op, Progress& progress) {
    component::rebuiltKernel<T>(output, bottom, top, band, op, progress, hueColor);
}

template <class T>
void blendSaturation(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top,
                     const Rect& band, const BlendOp& op, Progress& progress) {
    component::rebuiltKernel<T>(output, bottom, top, band, op, progress, saturationColor);
}

template <class T>
void blendColor(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top, const Rect& band,
                const BlendOp& op, Progress& progress) {
    component::shiftedKernel<T>(output, bottom, top, band, op, progress, true,
                                [](const auto* b, const auto* t) { return colorPixel(b, t); });
}

template <class T>
void blendLuminosity(const ImageView& output, const SourceAccessor& bottom, const SourceAccessor& top,
                     const Rect& band, const BlendOp& op, Progress& progress) {
    component::shiftedKernel<T>(output, bottom, top, band, op, progress, false,
                                [](const auto* b, const auto* t) { return luminosityPixel(b, t); });
}

}  // namespace ZQ::Image

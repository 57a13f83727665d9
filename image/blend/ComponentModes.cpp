/*
 * Builds the blend colour of the component modes for one pixel at a time. colourAt normalises only
 * R, G and B, and fourthOf copies the raw fourth channel; both read through memcpy, so unaligned
 * pixel addresses are fine. The float Hue and Saturation functions return normalised results with
 * the top's fourth value. At 8 and 16 bits, Color and Luminosity share setLumPixel and differ only
 * in which pixel is shifted and which is measured.
 */
#include "image/blend/ComponentModes.h"

#include <cstring>

#include "image/blend/BlendPixel.h"
#include "image/blend/ComponentColour.h"

namespace ZQ::Image {
namespace {

using component::Rgb;

// The first three channels only, normalised; the alpha is left unread.
template <class T>
Rgb colourAt(const T* pixel) {
    T c[3];
    std::memcpy(c, pixel, sizeof c);
    return Rgb{normalise(c[0]), normalise(c[1]), normalise(c[2])};
}

template <class T>
T fourthOf(const T* pixel) {
    T a;
    // The fourth channel sits 3 * sizeof(T) bytes past the pixel start. For uint16_t that is byte
    // 6.
    std::memcpy(&a, reinterpret_cast<const char*>(pixel) + 3 * sizeof(T), sizeof a);
    return a;
}

// SetLum(shifted, Lum100(measured)) quantised, with the top's raw alpha.
template <class T>
Packed<T> setLumPixel(const T* shifted, const T* measured, const T* top) {
    const Rgb c = component::setLum(colourAt(shifted), component::lum100(colourAt(measured)));
    const T out[4] = {quantise<T>(c.r), quantise<T>(c.g), quantise<T>(c.b), fourthOf(top)};
    return packPixel(out);
}

}  // namespace

FloatPixel hueColor(const float* bottom, const float* top) {
    const Rgb cb = colourAt(bottom);
    // The top's colour takes the bottom's saturation, then moves to the bottom's luminance. The
    // saturation is passed as a lambda, so setSat computes it only when the top is not grey.
    const Rgb c = component::setLum(component::setSat(colourAt(top), [&] { return component::sat(cb); }),
                                    component::lum100(cb));
    return FloatPixel{c.r, c.g, c.b, fourthOf(top)};
}

// The top's colour is read only when the bottom has a hue to keep.
FloatPixel saturationColor(const float* bottom, const float* top) {
    const Rgb cb = colourAt(bottom);
    const Rgb c = component::setLum(component::setSat(cb, [&] { return component::sat(colourAt(top)); }),
                                    component::lum100(cb));
    return FloatPixel{c.r, c.g, c.b, fourthOf(top)};
}

// Color shifts the top's colour to the bottom's luminance.
uint32_t colorPixel(const uint8_t* bottom, const uint8_t* top) { return setLumPixel(top, bottom, top); }
uint64_t colorPixel(const uint16_t* bottom, const uint16_t* top) { return setLumPixel(top, bottom, top); }

// Luminosity shifts the bottom's colour to the top's luminance, keeping the top's raw alpha.
uint32_t luminosityPixel(const uint8_t* bottom, const uint8_t* top) { return setLumPixel(bottom, top, top); }
uint64_t luminosityPixel(const uint16_t* bottom, const uint16_t* top) { return setLumPixel(bottom, top, top); }

}  // namespace ZQ::Image

// The blend modes and the operator record every build's kernels receive.
#pragma once

#include <cstdint>

namespace ZQ::Image {

// Any int32 value can be stored; one outside 0 to 41 blends as Normal.
enum class BlendMode : int32_t {
    Normal = 0,
    Darken = 1,
    Multiply = 2,
    ColorBurn = 3,
    ColorBurnPremultiplied = 4,
    LinearBurn = 5,
    DarkerColor = 6,
    Add = 7,
    Lighten = 8,
    Screen = 9,
    ColorDodge = 10,
    ColorDodgePremultiplied = 11,
    LinearDodge = 12,
    LighterColor = 13,
    Overlay = 14,
    SoftLight = 15,
    HardLight = 16,
    LinearLight = 17,
    VividLight = 18,
    PinLight = 19,
    HardMix = 20,
    Difference = 21,
    DifferencePremultiplied = 22,
    Exclusion = 23,
    Subtract = 24,
    Divide = 25,
    Hue = 26,
    Saturation = 27,
    Color = 28,
    Luminosity = 29,
    AlphaMask = 30,
    LumaMask = 31,
    InverseAlphaMask = 32,
    InverseLumaMask = 33,
    AddAlpha = 34,
    PremultipliedOver = 35,
    Average = 36,
    Negation = 37,
    Reflect = 38,
    Glow = 39,
    Phoenix = 40,
    NormalSwapped = 41,
};

// One layout for every build: the SIMD kernels load the four lanes with one
// aligned load, their single pixels and the portable kernels read opacity.
struct alignas(16) BlendOp {
    BlendOp(float op) : opacityLanes{op, op, op, op}, opacity(op) {}
    float opacityLanes[4];
    float opacity;  // scales the top's alpha
};

}  // namespace ZQ::Image

// Modes 1 to 40 by name, in order: each build names its kernels after them.
#pragma once

#define STROBIX_BLEND_KERNEL_MODES(X)                                                                        \
    X(Darken) X(Multiply) X(ColorBurn) X(ColorBurnPremultiplied) X(LinearBurn) X(DarkerColor) X(Add)       \
    X(Lighten) X(Screen) X(ColorDodge) X(ColorDodgePremultiplied) X(LinearDodge) X(LighterColor) X(Overlay) \
    X(SoftLight) X(HardLight) X(LinearLight) X(VividLight) X(PinLight) X(HardMix) X(Difference)            \
    X(DifferencePremultiplied) X(Exclusion) X(Subtract) X(Divide) X(Hue) X(Saturation) X(Color)           \
    X(Luminosity) X(AlphaMask) X(LumaMask) X(InverseAlphaMask) X(InverseLumaMask) X(AddAlpha)             \
    X(PremultipliedOver) X(Average) X(Negation) X(Reflect) X(Glow) X(Phoenix)

// Modes 1 to 40 by name, in order: each build names its kernels after them.
#pragma once

// Applies X(name, arg) to each of the 40 mode names, passing arg through unchanged. Normal is not
// among them, though the composite group below lists it.
#define STROBIX_BLEND_KERNEL_MODES_WITH(X, arg)                                                                   \
    X(Darken, arg) X(Multiply, arg) X(ColorBurn, arg) X(ColorBurnPremultiplied, arg) X(LinearBurn, arg)         \
    X(DarkerColor, arg) X(Add, arg) X(Lighten, arg) X(Screen, arg) X(ColorDodge, arg)                           \
    X(ColorDodgePremultiplied, arg) X(LinearDodge, arg) X(LighterColor, arg) X(Overlay, arg) X(SoftLight, arg)  \
    X(HardLight, arg) X(LinearLight, arg) X(VividLight, arg) X(PinLight, arg) X(HardMix, arg) X(Difference, arg) \
    X(DifferencePremultiplied, arg) X(Exclusion, arg) X(Subtract, arg) X(Divide, arg) X(Hue, arg)               \
    X(Saturation, arg) X(Color, arg) X(Luminosity, arg) X(AlphaMask, arg) X(LumaMask, arg)                      \
    X(InverseAlphaMask, arg) X(InverseLumaMask, arg) X(AddAlpha, arg) X(PremultipliedOver, arg)                 \
    X(Average, arg) X(Negation, arg) X(Reflect, arg) X(Glow, arg) X(Phoenix, arg)

// The modes in four groups, so each build compiles its kernels in four
// sources side by side.
#define STROBIX_BLEND_GROUP_COMPOSITE(X, arg)                                                                 \
    X(Normal, arg) X(Darken, arg) X(Lighten, arg) X(SoftLight, arg) X(ColorBurnPremultiplied, arg)           \
    X(ColorDodgePremultiplied, arg) X(DifferencePremultiplied, arg) X(AddAlpha, arg) X(PremultipliedOver, arg)
// The four groups together name 9 + 14 + 8 + 10 = 41 modes: the 40 above plus Normal, each exactly
// once. A mode added to one list and not the other is either left without a kernel or compiled
// twice. HardMix's formula calls VividLight's value, and both sit in this group.
#define STROBIX_BLEND_GROUP_SEPARABLE(X, arg)                                                                  \
    X(Multiply, arg) X(ColorBurn, arg) X(LinearBurn, arg) X(Add, arg) X(Screen, arg) X(ColorDodge, arg)       \
    X(LinearDodge, arg) X(Overlay, arg) X(HardLight, arg) X(LinearLight, arg) X(VividLight, arg) X(PinLight, arg) \
    X(HardMix, arg) X(Difference, arg)
// The second separable group. The separable modes are split across two groups of 14 and 8.
#define STROBIX_BLEND_GROUP_SEPARABLE2(X, arg)                                                             \
    X(Exclusion, arg) X(Subtract, arg) X(Divide, arg) X(Average, arg) X(Negation, arg) X(Reflect, arg) \
    X(Glow, arg) X(Phoenix, arg)
// Modes that read all three channels together (luma choices, Hue, Saturation, Color, Luminosity),
// and the four masks, which change only the alpha.
#define STROBIX_BLEND_GROUP_COLOUR_MASK(X, arg)                                                              \
    X(DarkerColor, arg) X(LighterColor, arg) X(Hue, arg) X(Saturation, arg) X(Color, arg) X(Luminosity, arg) \
    X(AlphaMask, arg) X(LumaMask, arg) X(InverseAlphaMask, arg) X(InverseLumaMask, arg)

// The SSE4.1 float kernels against the portable ones over random pixels in
// [0, 1], every mode at several opacities. Each pixel goes through the
// SSE4.1 build twice, once in the four-pixel body and once alone, and is
// compared with the portable pixel against the one table below of how far
// the two builds may lie apart. A difference above it is a fault.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "image/blend/BlendPixel.h"
#include "tests/image/blend/sse41/SimdBlendSupport.h"

namespace {

using ZQ::Image::BlendMode;
using ZQ::Image::Rect;
using Px = blendtest::Px<float>;

// The rounding unit: one rounding of a value below 2 in magnitude moves it
// by at most u (half the float spacing in [1, 2)). Every value in these
// formulas stays below 2 for inputs in [0, 1] and opacities up to 1.
constexpr double u = 0x1p-24;

// Two computations that part at one value by d and then run the same n
// operations (sums, differences, products by Ab, k or At', each factor at
// most 1 + 2u): each operation rounds each side by up to u, and the factors
// stretch d.
constexpr double after(double d, int n) {
    double stretched = d;
    for (int i = 0; i < n; ++i) stretched *= 1.0 + 2.0 * u;
    return stretched + 2.0 * n * u;
}

// Where a difference has no useful bound for inputs in [0, 1].
enum class Relation {
    None,
    // DarkerColor, LighterColor: the luma difference of the two colours is
    // summed blue first in the lanes and red first in the portable build, so
    // within rounding of 0 the two can take opposite inputs' colours, a
    // difference as large as the colours'. There the body's colour must be
    // exactly the composite of one input's colour; elsewhere the bound holds.
    LumaTie,
    // Hue, Saturation, Color, Luminosity: the colour clip divides without a
    // guard, so a grey shifted to luma 0 or 1 can land a hair outside [0, 1]
    // in one luma sum and not in the other, and be 0/0 in one build only (the
    // float result there is left to the implementer). Those pairs are drawn
    // again; every other pair keeps the bound.
    GreyToAnEnd,
};

struct Allowed {
    double colourBody;    // largest |SSE4.1 - portable| of R, G, B in the four-pixel body
    double colourSingle;  // the same for a pixel computed alone
    double alphaBody;     // of the alpha in the body; a pixel alone has the portable alpha bit for bit
    Relation relation = Relation::None;
};

// The float portable kernels neither clamp nor round beyond their formulas,
// and for inputs in [0, 1] every guard that the lanes test by equality (Ct
// == 0, Ct == 1, Cb == 1, t == 1, c1 == 0, c2 == 1) meets exactly the inputs
// that the portable range test (<= 0, >= 1) meets, and every min and max
// gives the same value whichever operand the tie goes to. So a mode whose
// lanes do the portable operations in the portable order is equal bit for
// bit (0 below), single pixels included. Only the orders the lanes change
// leave a difference.
const Allowed kAllowed[42] = {
    /* 0 Normal */ {0, 0, 0},
    /* 1 Darken: the portable steps in their order, single pixels inline */ {0, 0, 0},
    /* 2 Multiply: Cb*Ct is Ct*Cb */ {0, 0, 0},
    /* 3 ColorBurn: 1 - r kept above 0 is the portable r > 1 ? 0 : 1 - r */ {0, 0, 0},
    // g = 0 where Aout is 0, but in [0, 1] Aout = 0 means Ab = At' = 0 and r = 0.
    /* 4 ColorBurnPremultiplied */ {0, 0, 0},
    // (Cb + Ct) + (-1) is (Cb + Ct) - 1, and the max gives +0 where s is +0.
    /* 5 LinearBurn */ {0, 0, 0},
    // Single pixels sum red first, as the portable build does.
    /* 6 DarkerColor */ {0, 0, 0, Relation::LumaTie},
    // A float Add is not limited in the portable build either (only 8 and 16
    // bits limit and truncate B), so the two agree.
    /* 7 Add */ {0, 0, 0},
    /* 8 Lighten: Ab*Cb against Ct, as the portable float kernel */ {0, 0, 0},
    // Lanes (Cb + Ct) - Cb*Ct, portable 1 - (1 - Ct)(1 - Cb): each within
    // 2.5u of the exact value (s u, p u/2, the difference u; and u/2 for
    // each complement, 1.5u for their product, u for 1 - it), so B parts by
    // 5u before the six steps of the composite.
    /* 9 Screen */ {after(5 * u, 6), after(5 * u, 6), 0},
    /* 10 ColorDodge */ {0, 0, 0},
    /* 11 ColorDodgePremultiplied: as mode 4 */ {0, 0, 0},
    /* 12 LinearDodge */ {0, 0, 0},
    /* 13 LighterColor: as mode 6 */ {0, 0, 0, Relation::LumaTie},
    // (Cb + Cb)*Ct is 2(Cb*Ct), and (1 - Ct)((1 - Cb)(-2)) + 1 is 1 - 2s, bit for bit.
    /* 14 Overlay */ {0, 0, 0},
    // The body's low branch multiplies ((1 - V)V)(1 - T), the portable
    // (1 - V)((1 - T)V): each product pair within u of the exact one, so 2u
    // apart, then V - P and the three steps to the output. Single pixels are
    // the portable softLightPixel.
    /* 15 SoftLight */ {after(2 * u, 4), 0, 0},
    /* 16 HardLight: as Overlay with the test on the top */ {0, 0, 0},
    /* 17 LinearLight */ {0, 0, 0},
    /* 18 VividLight: the burn and dodge of modes 3 and 10 on 2Ct and 2(Ct - 0.5) */ {0, 0, 0},
    /* 19 PinLight */ {0, 0, 0},
    /* 20 HardMix: the vivid value is the same, so is its side of 0.5 */ {0, 0, 0},
    /* 21 Difference */ {0, 0, 0},
    /* 22 DifferencePremultiplied: as mode 4, g = 0 meets a zero difference */ {0, 0, 0},
    /* 23 Exclusion */ {0, 0, 0},
    /* 24 Subtract: not limited in float in either build */ {0, 0, 0},
    // Ct in [0, 1] is above 0 or is +0, where both give B = +0.
    /* 25 Divide */ {0, 0, 0},
    // The body shifts by Lum, single pixels by Lum100 with the red-first
    // luma, as the portable build does, and call its colour functions: single
    // pixels are the portable ones, and the body differs as a single pixel
    // does from it, by at most about 2e-6 in the blend colour for colours in
    // [0, 1], before the six steps of the composite.
    /* 26 Hue */ {after(2e-6, 6), 0, 0, Relation::GreyToAnEnd},
    /* 27 Saturation */ {after(2e-6, 6), 0, 0, Relation::GreyToAnEnd},
    /* 28 Color */ {after(2e-6, 6), 0, 0, Relation::GreyToAnEnd},
    /* 29 Luminosity */ {after(2e-6, 6), 0, 0, Relation::GreyToAnEnd},
    /* 30 AlphaMask: colour moved, alpha At'*Ab in both */ {0, 0, 0},
    // The colour is moved. The body sums the luma blue first, the portable
    // build red first: the same three products, each sum within 1.5u of
    // their exact sum (u/2 for the first addition, u for the second), so L
    // parts by 3u, then L*At' and *Ab.
    /* 31 LumaMask */ {0, 0, after(3 * u, 2)},
    /* 32 InverseAlphaMask */ {0, 0, 0},
    /* 33 InverseLumaMask: as 31, with 1 - L*At' between */ {0, 0, after(3 * u, 3)},
    // s < 1 ? s : 1 is s > 1 ? 1 : s for every sum that is a number.
    /* 34 AddAlpha */ {0, 0, 0},
    // The body's g = 0 and k'' = 0 where Aout is 0; in [0, 1] that means At' = 0.
    /* 35 PremultipliedOver */ {0, 0, 0},
    /* 36 Average */ {0, 0, 0},
    /* 37 Negation */ {0, 0, 0},
    /* 38 Reflect */ {0, 0, 0},
    /* 39 Glow */ {0, 0, 0},
    /* 40 Phoenix: min and max give the same values in either operand order */ {0, 0, 0},
    /* 41 NormalSwapped */ {0, 0, 0},
};

// The inputs of the six weighted-luma modes.
bool grey(const Px& p) { return p[0] == p[1] && p[1] == p[2]; }
bool blackOrWhite(const Px& p) { return grey(p) && (p[0] == 0.0f || p[0] == 1.0f); }

// True for the pairs whose colour clip may divide 0 by 0 in one build only:
// a grey given to SetLum (the lanes' SetSat of a grey is a grey too) with a
// black or white target.
bool greyShiftedToAnEnd(int mode, const Px& bottom, const Px& top) {
    switch (mode) {
    case 27: return blackOrWhite(bottom);                 // SetSat of the bottom, to its own luma
    case 28: return blackOrWhite(bottom) && grey(top);    // the top, to the bottom's luma
    case 29: return blackOrWhite(top) && grey(bottom);    // the bottom, to the top's luma
    default: return false;  // Hue: a black or white bottom has saturation 0, the colour stays in range
    }
}

// Top minus bottom luma, exact: the float weights times the exact channel
// differences, summed in double.
double exactLumaDifference(const Px& bottom, const Px& top) {
    const double w[3] = {0.3f, 0.59f, 0.11f};
    double sum = 0;
    for (int c = 0; c < 3; ++c) sum += w[c] * (double(top[c]) - double(bottom[c]));
    return sum;
}

// Either float sum of that difference lies within 3u of it: u/2 for each
// channel difference times its weight (1/2 u together), u/2 for each product
// (1.5u), u/2 for each addition (u). Beyond that both have its sign.
constexpr double kLumaTieMargin = 3 * u;

// The composite of a whole blend colour x over the bottom, as both builds form it.
Px compositeOf(const Px& x, const Px& bottom, const Px& top, float op) {
    const float at = top[3] * op;
    const float aout = ZQ::Image::unionAlpha(bottom[3], at);
    const float k = ZQ::Image::topWeight(at, aout);
    Px out;
    for (size_t c = 0; c < 3; ++c) out[c] = ZQ::Image::composite(x[c], top[c], bottom[c], bottom[3], k);
    out[3] = aout;
    return out;
}

// One channel in [0, 1]: often exactly 0, 1 or 0.5 (the guards' and the
// splits' values), the other image's channel (ties), the pixel's previous
// channel (greys), else any float of [0, 1].
float channel(std::mt19937& random, const float* other, const float* previous) {
    switch (random() % 16) {
    case 0:
    case 1: return 0.0f;
    case 2:
    case 3: return 1.0f;
    case 4: return 0.5f;
    case 5:
    case 6:
        if (other) return *other;
        break;
    case 7:
    case 8:
        if (previous) return *previous;
        break;
    default: break;
    }
    return float(std::uniform_real_distribution<double>(0.0, 1.0)(random));
}

Px pixel(std::mt19937& random, const Px* other) {
    Px p;
    for (size_t c = 0; c < 3; ++c) p[c] = channel(random, other ? &(*other)[c] : nullptr, c ? &p[c - 1] : nullptr);
    p[3] = channel(random, other ? &(*other)[3] : nullptr, nullptr);
    return p;
}

constexpr int32_t kWidth = 4099;  // 1024 groups of four, then three pixels alone
constexpr int32_t kBodyPixels = 4096;
const float kOpacities[] = {0.0f, 0.25f, 0.5f, 1.0f};

std::string show(const Px& p) {
    std::ostringstream s;
    s.precision(9);
    s << "(" << p[0] << ", " << p[1] << ", " << p[2] << ", " << p[3] << ")";
    return s.str();
}

bool sameValue(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

double difference(float a, float b) {
    if (sameValue(a, b)) return 0;
    if (std::isnan(a) || std::isnan(b)) return INFINITY;
    return std::fabs(double(a) - double(b));
}

struct Worst {
    double colour = 0, alpha = 0;
    std::string where;
    void take(double c, double a, const std::string& text) {
        if (c > colour || a > alpha) where = text;
        colour = std::max(colour, c);
        alpha = std::max(alpha, a);
    }
};

struct Sse41AgainstPortable : ::testing::TestWithParam<int> {};

TEST_P(Sse41AgainstPortable, DiffersOnlyAsTheModesOrdersAllow) {
    const int mode = GetParam();
    const Allowed& allowed = kAllowed[mode];
    std::mt19937 random(uint32_t(4001 + mode));

    simdtest::AlignedRow<float> bottom(kWidth), top(kWidth);
    for (int32_t i = 0; i < kWidth; ++i) {
        Px b, t;
        do {
            b = pixel(random, nullptr);
            t = pixel(random, &b);
        } while (allowed.relation == Relation::GreyToAnEnd && greyShiftedToAnEnd(mode, b, t));
        bottom.set(size_t(i), b);
        top.set(size_t(i), t);
    }

    for (const float op : kOpacities) {
        SCOPED_TRACE(::testing::Message() << "mode " << mode << ", opacity " << op);
        blendtest::NoProgress progress;
        const Rect band{0, 0, kWidth, 1};

        simdtest::AlignedRow<float> portable(kWidth);
        ZQ::Image::blendPortable<float>(BlendMode(mode), portable.view(kWidth),
                                        ZQ::Image::SourceAccessor{bottom.view(kWidth)},
                                        ZQ::Image::SourceAccessor{top.view(kWidth)}, band, ZQ::Image::BlendOp{op},
                                        progress);
        // An aligned output: groups of four, then the tail alone. One shifted
        // by a channel: every pixel alone.
        simdtest::AlignedRow<float> grouped(kWidth), alone(kWidth, 4);
        ASSERT_TRUE(ZQ::Image::blendSse41<float>(grouped.view(kWidth), bottom.view(kWidth), top.view(kWidth), band,
                                                 progress, mode, op));
        ASSERT_TRUE(ZQ::Image::blendSse41<float>(alone.view(kWidth), bottom.view(kWidth), top.view(kWidth), band,
                                                 progress, mode, op));

        Worst body, single;
        int unrelated = 0;
        for (int32_t i = 0; i < kWidth; ++i) {
            const Px b = bottom.at(size_t(i)), t = top.at(size_t(i)), want = portable.at(size_t(i));
            for (const bool inBody : {true, false}) {
                if (inBody && i >= kBodyPixels) continue;
                const Px got = inBody ? grouped.at(size_t(i)) : alone.at(size_t(i));
                const std::string where = "pixel " + std::to_string(i) + (inBody ? " in the body" : " alone") +
                                          ": bottom " + show(b) + ", top " + show(t) + ": SSE4.1 " + show(got) +
                                          ", portable " + show(want);
                if (inBody && allowed.relation == Relation::LumaTie &&
                    std::fabs(exactLumaDifference(b, t)) <= kLumaTieMargin) {
                    const Px ofBottom = compositeOf(b, b, t, op), ofTop = compositeOf(t, b, t, op);
                    auto colourIs = [&](const Px& x) {
                        for (size_t c = 0; c < 3; ++c)
                            if (!sameValue(got[c], x[c])) return false;
                        return true;
                    };
                    if (!(colourIs(ofBottom) || colourIs(ofTop)) || !sameValue(got[3], want[3])) {
                        if (++unrelated <= 3) ADD_FAILURE() << "neither input's colour at a luma tie, " << where;
                    }
                    continue;
                }
                double colour = 0;
                for (size_t c = 0; c < 3; ++c) colour = std::max(colour, difference(got[c], want[c]));
                (inBody ? body : single).take(colour, difference(got[3], want[3]), where);
            }
        }
        EXPECT_EQ(unrelated, 0);
        EXPECT_LE(body.colour, allowed.colourBody) << body.where;
        EXPECT_LE(body.alpha, allowed.alphaBody) << body.where;
        EXPECT_LE(single.colour, allowed.colourSingle) << single.where;
        EXPECT_EQ(single.alpha, 0.0) << single.where;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryMode, Sse41AgainstPortable, ::testing::Range(0, 42),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "mode" + std::to_string(info.param);
                         });

}  // namespace

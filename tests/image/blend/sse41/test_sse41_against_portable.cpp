// The SSE4.1 kernels against the portable ones over random pixels, every
// mode at several opacities, in float and at 8 and 16 bits. Each pixel goes
// through the SSE4.1 build twice, once in the four-pixel body and once
// alone, and is compared with the portable pixel against one table per
// depth kind (float values; 8 and 16-bit channel units) of how far the two
// builds may lie apart. A difference above it is a fault.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "image/blend/BlendPixel.h"
#include "image/blend/MixModeResult.h"
#include "tests/image/blend/simd/OnePixel.h"
#include "tests/image/blend/simd/Rows.h"

namespace {

// One row blended three ways: by the portable kernel; by SSE4.1 into an
// aligned output (groups of four, then the tail alone); and by SSE4.1 into
// an output shifted off the pixel grid by one channel (every pixel alone).
template <class T>
struct ThreeWays {
    explicit ThreeWays(int32_t width)
        : width(width), portable(size_t(width)), grouped(size_t(width)), alone(size_t(width), sizeof(T)) {}
    void blend(int32_t mode, simdtest::AlignedRow<T>& bottom, simdtest::AlignedRow<T>& top, float op) {
        blendtest::NoProgress progress;
        const ZQ::Image::Rect band{0, 0, width, 1};
        ZQ::Image::blendPortable<T>(ZQ::Image::BlendMode(mode), portable.view(width),
                                    ZQ::Image::SourceAccessor{bottom.view(width)},
                                    ZQ::Image::SourceAccessor{top.view(width)}, band, ZQ::Image::BlendOp{op}, progress);
        for (simdtest::AlignedRow<T>* out : {&grouped, &alone})
            ASSERT_TRUE(ZQ::Image::blendSse41<T>(out->view(width), bottom.view(width), top.view(width), band, progress,
                                                 mode, op));
    }
    int32_t width;
    simdtest::AlignedRow<T> portable, grouped, alone;
};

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
        ThreeWays<float> rows(kWidth);
        ASSERT_NO_FATAL_FAILURE(rows.blend(mode, bottom, top, op));
        auto& portable = rows.portable;
        auto& grouped = rows.grouped;
        auto& alone = rows.alone;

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

// --- 8 and 16 bits, in channel units ---
//
// With x the SSE4.1 value of a channel and y the portable one before their
// last rounding, in channel units: the lanes round x half to even, the
// portable build adds 0.5 and truncates, each moving its value by at most
// half a unit. Values less than one unit apart thus give results at most 1
// apart, and values less than two units apart at most 2. What parts x from y:
//  - Normalisation: the lanes multiply by the float 1/255 or 1/65535, the
//    portable build divides. The two agree to an ulp (1/65535 is exact to
//    2^-32, yet 512 of the 65536 words still round to the other float, none
//    above 65152). Through a formula that keeps errors at their size this is
//    some 1e-5 of a unit at 8 bits, some 1e-2 at 16.
//  - At': (At*r)*op against (At*op)/W. The opacities here are 0 or powers of
//    two, so only the normalisation parts them.
//  - The portable value modes store B in raw units before their composite:
//    rounded, which moves y by up to half a unit (times Ab*k <= 1); in Add,
//    Subtract and Divide limited to [0, W] and truncated, which moves it by
//    up to one unit (a whole one where the float B*W lands just below a
//    whole value) where B lies in range, by any amount where it does not.
//  - A quotient by a complement (1 - Ct, 1 - Cb, 1 - t, or the burns'
//    (1 - Cb)/Ct where B > 0): at 16 bits a divisor can be 383/65535 when one
//    of its channels is among the 512 words, so their one-ulp difference
//    grows by up to 65535/383, 0.7 unit. At 8 bits the divisor is at least
//    1/255 and the growth stays far below a unit.
//  - Orders the lanes change (Screen, the luma sums): a few float ulps
//    before the composite. Lum for Lum100 in the colour modes: some 2e-6 of
//    the blend colour through the clip's quotients, 0.13 unit at 16 bits.
//  - Guards: the lanes test equality, the portable build a range, and
//    Divide's guard differs for Ct <= 0; for normalised channels in [0, 1]
//    and opacities up to 1 each pair of tests meets the same inputs.

// The two choices between whole values where the builds may part at a tie,
// and the modes whose results are held against another value.
enum class Choice {
    None,
    // DarkerColor, LighterColor: the body sums the luma difference blue
    // first on normalised channels, the portable build red first on raw
    // differences. Where the exact difference (float weights) lies within
    // 6u of 0 in normalised units the two may take opposite colours: the
    // body's result must then be within the bound of the portable composite
    // of one input's colour. 6u: a normalised channel is within 1.5u of c/W,
    // a difference within 3.5u, the weighted sum within 5u; the portable
    // sum of raw products within 1.5u.
    LumaTie,
    // HardMix: a channel with bottom + top = W has a vivid value of exactly
    // 0.5, which either float evaluation may place a hair below; the channel
    // is then within the bound of the composite of B = 0 or of B = 1. Off
    // that line the value lies at least 1/(2*32767) from 0.5, far beyond
    // either evaluation's error.
    HardMixTie,
    // Add, Subtract, Divide: the portable build limits B, the lanes do not.
    // Where B lies in [0, 1] the table's bound holds; elsewhere the result
    // must be within 1 of the exact composite of the unlimited B.
    BeyondRange,
    // Hue, Saturation, Color, Luminosity: a grey moved to a black or white
    // luma can divide 0 by 0 in the body, which a build may guard or not:
    // unguarded, the body stores 0 in R, G and B; guarded, it composites the
    // colour 0 as the portable build does. Such pairs keep the bound or are
    // black with the bound's alpha.
    GreyToAnEnd,
};

struct Units {
    int colour, alpha;
};
struct DepthBounds {
    Units body, alone;
};
struct IntegerAllowed {
    DepthBounds byte, word;
    Choice choice = Choice::None;
};

// Single pixels in the lane formula: the body's bound. Single pixels through
// the shared per-pixel functions, the mask modes' scalar form or this
// build's own operators: the portable arithmetic itself, bit for bit.
constexpr DepthBounds lanes(int colour) { return {{colour, 1}, {colour, 1}}; }
constexpr DepthBounds shared(int colour) { return {{colour, 1}, {0, 0}}; }
constexpr DepthBounds mask() { return {{0, 1}, {0, 0}}; }

const IntegerAllowed kIntegerAllowed[42] = {
    /* 0 Normal: the portable composite on raw values, no B */ {lanes(1), lanes(1)},
    /* 1 Darken: darkenPixel alone */ {shared(1), shared(1)},
    /* 2 Multiply: B rounded */ {lanes(1), lanes(1)},
    // B rounded, and at 16 bits the burn's (1 - Cb)/Ct adds up to 0.7: 1.2.
    /* 3 ColorBurn */ {lanes(1), lanes(2)},
    // No B: the output at once, so at 16 bits 0.7 at most.
    /* 4 ColorBurnPremultiplied */ {lanes(1), lanes(1)},
    /* 5 LinearBurn */ {lanes(1), lanes(1)},
    // Alone: the same choice on raw differences and the same mixModeResult.
    /* 6 DarkerColor */ {shared(1), shared(1), Choice::LumaTie},
    // B truncated: up to one unit, so two results.
    /* 7 Add */ {lanes(2), lanes(2), Choice::BeyondRange},
    /* 8 Lighten: lightenPixel alone */ {shared(1), shared(1)},
    /* 9 Screen: the order, a few ulps */ {lanes(1), lanes(1)},
    /* 10 ColorDodge: as ColorBurn, through 1 - Ct */ {lanes(1), lanes(2)},
    /* 11 ColorDodgePremultiplied: as mode 4 */ {lanes(1), lanes(1)},
    /* 12 LinearDodge */ {lanes(1), lanes(1)},
    /* 13 LighterColor: as mode 6 */ {shared(1), shared(1), Choice::LumaTie},
    /* 14 Overlay */ {lanes(1), lanes(1)},
    /* 15 SoftLight: softLightPixel alone */ {shared(1), shared(1)},
    /* 16 HardLight */ {lanes(1), lanes(1)},
    /* 17 LinearLight */ {lanes(1), lanes(1)},
    /* 18 VividLight: the burn and the dodge of modes 3 and 10 */ {lanes(1), lanes(2)},
    /* 19 PinLight */ {lanes(1), lanes(1)},
    /* 20 HardMix: B is 0 or W in both */ {lanes(1), lanes(1), Choice::HardMixTie},
    /* 21 Difference */ {lanes(1), lanes(1)},
    /* 22 DifferencePremultiplied */ {lanes(1), lanes(1)},
    /* 23 Exclusion */ {lanes(1), lanes(1)},
    /* 24 Subtract: as Add */ {lanes(2), lanes(2), Choice::BeyondRange},
    /* 25 Divide: as Add */ {lanes(2), lanes(2), Choice::BeyondRange},
    // B rounded; Lum for Lum100 and the clip's quotients stay below some
    // 2e-6 of the blend colour (at 16 bits see kSpreadFloor too).
    /* 26 Hue */ {shared(1), shared(1), Choice::GreyToAnEnd},
    /* 27 Saturation */ {shared(1), shared(1), Choice::GreyToAnEnd},
    /* 28 Color */ {shared(1), shared(1), Choice::GreyToAnEnd},
    /* 29 Luminosity */ {shared(1), shared(1), Choice::GreyToAnEnd},
    // The colour comes back as stored; the alpha is one product chain.
    /* 30 AlphaMask */ {mask(), mask()},
    /* 31 LumaMask */ {mask(), mask()},
    /* 32 InverseAlphaMask */ {mask(), mask()},
    /* 33 InverseLumaMask */ {mask(), mask()},
    /* 34 AddAlpha: addAlphaPixelSse41 alone */ {shared(1), shared(1)},
    /* 35 PremultipliedOver: premultipliedOverPixelSse41 alone */ {shared(1), shared(1)},
    /* 36 Average */ {lanes(1), lanes(1)},
    /* 37 Negation */ {lanes(1), lanes(1)},
    /* 38 Reflect: as ColorDodge */ {lanes(1), lanes(2)},
    /* 39 Glow: as ColorDodge, through 1 - Cb */ {lanes(1), lanes(2)},
    /* 40 Phoenix */ {lanes(1), lanes(1)},
    /* 41 NormalSwapped */ {lanes(1), lanes(1)},
};

template <class T>
constexpr int kWhite = sizeof(T) == 1 ? 255 : 65535;

template <class T>
const Units& boundOf(int mode, bool inBody) {
    const DepthBounds& d = sizeof(T) == 1 ? kIntegerAllowed[mode].byte : kIntegerAllowed[mode].word;
    return inBody ? d.body : d.alone;
}

// One channel: often 0, white or a value on either side of a half, the other
// image's channel (equal channels), its complement (bottom + top = W), the
// pixel's previous channel (greys); else any value.
template <class T>
T wholeChannel(std::mt19937& random, const T* other, const T* previous) {
    constexpr int W = kWhite<T>;
    switch (random() % 16) {
    case 0:
    case 1: return 0;
    case 2:
    case 3: return T(W);
    case 4: return T(W / 2 + int(random() % 2));
    case 5:
    case 6:
        if (other) return *other;
        break;
    case 7:
    case 8:
        if (previous) return *previous;
        break;
    case 9:
        if (other) return T(W - *other);
        break;
    default: break;
    }
    return T(std::uniform_int_distribution<int>(0, W)(random));
}

template <class T>
blendtest::Px<T> wholePixel(std::mt19937& random, const blendtest::Px<T>* other) {
    blendtest::Px<T> p;
    for (size_t c = 0; c < 3; ++c)
        p[c] = wholeChannel<T>(random, other ? &(*other)[c] : nullptr, c ? &p[c - 1] : nullptr);
    p[3] = wholeChannel<T>(random, other ? &(*other)[3] : nullptr, nullptr);
    return p;
}

template <class T>
std::string showWhole(const blendtest::Px<T>& p) {
    return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ", " +
           std::to_string(p[3]) + ")";
}

template <class T>
bool wholeGrey(const blendtest::Px<T>& p) {
    return p[0] == p[1] && p[1] == p[2];
}
template <class T>
bool wholeBlackOrWhite(const blendtest::Px<T>& p) {
    return wholeGrey(p) && (p[0] == 0 || p[0] == kWhite<T>);
}

// As greyShiftedToAnEnd, on stored channels.
template <class T>
bool wholeGreyShiftedToAnEnd(int mode, const blendtest::Px<T>& bottom, const blendtest::Px<T>& top) {
    switch (mode) {
    case 27: return wholeBlackOrWhite(bottom);
    case 28: return wholeBlackOrWhite(bottom) && wholeGrey(top);
    case 29: return wholeBlackOrWhite(top) && wholeGrey(bottom);
    default: return false;
    }
}

// True where the float 1/W times c is not the float c/W.
template <class T>
bool normalisesApart(T c) {
    const float r = sizeof(T) == 1 ? 0x1.010102p-8f : 0x1.000100p-16f;  // 0x3B808081, 0x37800080
    volatile float wide = float(c);
    return wide * r != wide / float(kWhite<T>);
}

// 16 bits, Hue and Saturation: SetSat's middle channel is ((md - mn)*s)/(mx
// - mn), a ratio of differences of normalised channels of the colour it
// spreads (the top's in Hue, the bottom's in Saturation). Where one of them
// normalises to the other float, that ratio moves by up to an ulp over the
// spread, 256/D of a unit for a spread of D units, and the clip can grow it
// some tenfold: tens of units for a nearly grey colour. Such pairs are drawn
// again when the middle channel lies strictly inside a spread below a
// quarter of the range (1/64 of a unit then). At 8 bits the spread is at
// least 1/255 and the ratio moves by less than 1e-4 of a unit.
constexpr int kSpreadFloor = 16384;

template <class T>
bool illConditionedSpread(int mode, const blendtest::Px<T>& bottom, const blendtest::Px<T>& top) {
    if (sizeof(T) == 1 || (mode != 26 && mode != 27)) return false;
    const blendtest::Px<T>& c = mode == 26 ? top : bottom;
    T v[3] = {c[0], c[1], c[2]};
    std::sort(v, v + 3);
    if (!(v[0] < v[1] && v[1] < v[2]) || v[2] - v[0] >= kSpreadFloor) return false;
    return normalisesApart(v[0]) || normalisesApart(v[1]) || normalisesApart(v[2]);
}

// Top minus bottom luma on the exact raw differences with the float weights,
// in normalised units.
template <class T>
double wholeLumaDifference(const blendtest::Px<T>& bottom, const blendtest::Px<T>& top) {
    const double w[3] = {0.3f, 0.59f, 0.11f};
    double sum = 0;
    for (size_t c = 0; c < 3; ++c) sum += w[c] * (double(top[c]) - double(bottom[c]));
    return sum / kWhite<T>;
}

// The portable composite of a blend pixel: R, G, B as given, the top's alpha.
template <class T>
blendtest::Px<T> mixed(const blendtest::Px<T>& bottom, const blendtest::Px<T>& top, T r, T g, T b, float op) {
    const T blend[4] = {r, g, b, top[3]};
    const auto packed = ZQ::Image::mixModeResult(bottom.data(), top.data(), blend, op);
    blendtest::Px<T> out;
    std::memcpy(out.data(), &packed, sizeof out);
    return out;
}

// Add, Subtract and Divide: whether channel c's blend value leaves [0, 1],
// and the result the lanes owe it then: the exact composite of the unlimited
// value, rounded and saturated.
template <class T>
bool beyondRange(int mode, T b, T t) {
    if (mode == 7) return int(b) + int(t) > kWhite<T>;
    if (mode == 24) return b < t;
    return t > 0 && b > t;
}
template <class T>
double exactUnlimited(int mode, const blendtest::Px<T>& bottom, const blendtest::Px<T>& top, float op, size_t c) {
    const double W = kWhite<T>;
    const double cb = bottom[c] / W, ct = top[c] / W, ab = bottom[3] / W, at = top[3] * double(op) / W;
    const double aout = (ab + at) - ab * at;
    const double k = aout > 0 ? at / aout : at;
    const double blend = mode == 7 ? cb + ct : mode == 24 ? cb - ct : top[c] > 0 ? cb / ct : 0.0;
    const double out = ((((blend - ct) * ab) + ct) - cb) * k + cb;
    return std::min(W, std::max(0.0, std::nearbyint(out * W)));
}

template <class T>
int gap(T a, T b) {
    return std::abs(int(a) - int(b));
}

// The colour gap of got from the portable pixel, or from what its mode's
// choice allows instead.
template <class T>
int colourGap(int mode, Choice choice, bool inBody, const blendtest::Px<T>& got, const blendtest::Px<T>& want,
              const blendtest::Px<T>& bottom, const blendtest::Px<T>& top, float op, int bound) {
    auto plain = [&](const blendtest::Px<T>& other) {
        int g = 0;
        for (size_t c = 0; c < 3; ++c) g = std::max(g, gap(got[c], other[c]));
        return g;
    };
    if (choice == Choice::LumaTie && inBody && std::fabs(wholeLumaDifference(bottom, top)) <= 6 * u) {
        const int ofBottom = plain(mixed(bottom, top, bottom[0], bottom[1], bottom[2], op));
        const int ofTop = plain(mixed(bottom, top, top[0], top[1], top[2], op));
        return std::min(ofBottom, ofTop);
    }
    if (choice == Choice::GreyToAnEnd && inBody && wholeGreyShiftedToAnEnd(mode, bottom, top) && got[0] == 0 &&
        got[1] == 0 && got[2] == 0)
        return 0;
    int g = 0;
    for (size_t c = 0; c < 3; ++c) {
        int channelGap = gap(got[c], want[c]);
        if (choice == Choice::HardMixTie && int(bottom[c]) + int(top[c]) == kWhite<T>) {
            const T W = T(kWhite<T>);
            const int toBlack = gap(got[c], mixed(bottom, top, T(0), T(0), T(0), op)[c]);
            const int toWhite = gap(got[c], mixed(bottom, top, W, W, W, op)[c]);
            channelGap = std::min(channelGap, std::min(toBlack, toWhite));
        }
        if (choice == Choice::BeyondRange && beyondRange(mode, bottom[c], top[c])) {
            // The unlimited composite, not the portable value: within 1 of it
            // counts as no gap, anything else as beyond every bound.
            channelGap = std::fabs(got[c] - exactUnlimited(mode, bottom, top, op, c)) <= 1 ? 0 : bound + 1000;
        }
        g = std::max(g, channelGap);
    }
    return g;
}

struct WorstWhole {
    int colour = 0, alpha = 0;
    std::string where;
    void take(int c, int a, const std::string& text) {
        if (c > colour || a > alpha) where = text;
        colour = std::max(colour, c);
        alpha = std::max(alpha, a);
    }
};

// (bottom, top) pairs where the choices act, ahead of the random ones in
// every mode: lumas that tie or nearly tie, vivid values of exactly 0.5,
// greys moved to a black luma (0/0 in the body), blend values beyond [0, 1].
template <class T>
using Pair = std::array<blendtest::Px<T>, 2>;
const Pair<uint8_t> kBytePairs[] = {
    {{{40, 40, 40, 255}, {28, 42, 62, 255}}},     {{{48, 48, 48, 255}, {36, 50, 70, 255}}},
    {{{110, 110, 110, 255}, {100, 108, 148, 255}}}, {{{160, 159, 0, 255}, {95, 95, 255, 255}}},
    {{{255, 128, 128, 255}, {0, 127, 127, 255}}},  {{{193, 193, 193, 255}, {0, 0, 0, 255}}},
    {{{0, 0, 0, 255}, {215, 215, 215, 255}}},       {{{225, 225, 225, 255}, {0, 0, 0, 255}}},
    {{{10, 20, 30, 128}, {100, 200, 250, 128}}},    {{{200, 100, 50, 255}, {100, 150, 10, 128}}},
    {{{100, 100, 100, 255}, {80, 80, 80, 128}}},    {{{255, 255, 0, 255}, {1, 0, 1, 255}}},
};
const Pair<uint16_t> kWordPairs[] = {
    {{{28270, 28270, 28270, 65535}, {25700, 27756, 38036, 65535}}},
    {{{20940, 20940, 20940, 65535}, {20930, 20938, 20978, 65535}}},
    {{{32768, 32767, 0, 65535}, {32767, 32767, 65535, 65535}}},
    {{{65535, 32768, 32767, 65535}, {0, 32768, 32767, 65535}}},
    {{{221, 221, 221, 65535}, {0, 0, 0, 65535}}},
    {{{0, 0, 0, 65535}, {223, 223, 223, 65535}}},
    {{{241, 241, 241, 65535}, {0, 0, 0, 65535}}},
    {{{0, 0, 0, 65535}, {253, 253, 253, 65535}}},
    {{{2570, 5140, 7710, 32896}, {25700, 51400, 64250, 32896}}},
    {{{50000, 25000, 12000, 65535}, {30000, 40000, 60000, 32768}}},
    {{{20000, 20000, 20000, 65535}, {16000, 16000, 16000, 32768}}},
    {{{65535, 40000, 32768, 65535}, {1, 1, 1, 65535}}},
};

template <class T>
void wholeAgainstPortable(int mode) {
    using P = blendtest::Px<T>;
    const Choice choice = kIntegerAllowed[mode].choice;
    std::mt19937 random(uint32_t(sizeof(T) * 7001 + mode));

    simdtest::AlignedRow<T> bottom(kWidth), top(kWidth);
    int32_t i = 0;
    if constexpr (sizeof(T) == 1)
        for (const Pair<T>& pair : kBytePairs) bottom.set(size_t(i), pair[0]), top.set(size_t(i++), pair[1]);
    else
        for (const Pair<T>& pair : kWordPairs) bottom.set(size_t(i), pair[0]), top.set(size_t(i++), pair[1]);
    for (; i < kWidth; ++i) {
        P b, t;
        do {
            b = wholePixel<T>(random, nullptr);
            t = wholePixel<T>(random, &b);
        } while (illConditionedSpread(mode, b, t));
        bottom.set(size_t(i), b);
        top.set(size_t(i), t);
    }

    for (const float op : kOpacities) {
        SCOPED_TRACE(::testing::Message() << "mode " << mode << ", opacity " << op);
        ThreeWays<T> rows(kWidth);
        ASSERT_NO_FATAL_FAILURE(rows.blend(mode, bottom, top, op));
        auto& portable = rows.portable;
        auto& grouped = rows.grouped;
        auto& alone = rows.alone;

        WorstWhole body, single;
        for (i = 0; i < kWidth; ++i) {
            const P b = bottom.at(size_t(i)), t = top.at(size_t(i)), want = portable.at(size_t(i));
            for (const bool inBody : {true, false}) {
                if (inBody && i >= kBodyPixels) continue;
                const P got = inBody ? grouped.at(size_t(i)) : alone.at(size_t(i));
                const Units& bound = boundOf<T>(mode, inBody);
                const int colour = colourGap(mode, choice, inBody, got, want, b, t, op, bound.colour);
                (inBody ? body : single)
                    .take(colour, gap(got[3], want[3]),
                          "pixel " + std::to_string(i) + (inBody ? " in the body" : " alone") + ": bottom " +
                              showWhole(b) + ", top " + showWhole(t) + ": SSE4.1 " + showWhole(got) +
                              ", portable " + showWhole(want));
            }
        }
        EXPECT_LE(body.colour, boundOf<T>(mode, true).colour) << body.where;
        EXPECT_LE(body.alpha, boundOf<T>(mode, true).alpha) << body.where;
        EXPECT_LE(single.colour, boundOf<T>(mode, false).colour) << single.where;
        EXPECT_LE(single.alpha, boundOf<T>(mode, false).alpha) << single.where;
    }
}

struct Sse41ByteAgainstPortable : ::testing::TestWithParam<int> {};
struct Sse41WordAgainstPortable : ::testing::TestWithParam<int> {};

TEST_P(Sse41ByteAgainstPortable, DiffersOnlyAsTheModesFormsAllow) { wholeAgainstPortable<uint8_t>(GetParam()); }
TEST_P(Sse41WordAgainstPortable, DiffersOnlyAsTheModesFormsAllow) { wholeAgainstPortable<uint16_t>(GetParam()); }

const auto kModeName = [](const ::testing::TestParamInfo<int>& info) { return "mode" + std::to_string(info.param); };
INSTANTIATE_TEST_SUITE_P(EveryMode, Sse41ByteAgainstPortable, ::testing::Range(0, 42), kModeName);
INSTANTIATE_TEST_SUITE_P(EveryMode, Sse41WordAgainstPortable, ::testing::Range(0, 42), kModeName);

}  // namespace

// Normal, Darken and the burns of the SSE2 build at float and 16 bits: the
// worked pixels to the last bit on the four-pixel body and alone, and the one
// pair whose 16-bit Darken parts the two paths by a unit.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/FloatWordCases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse2;

const float kSixTenths = 0.6000000238f;     // 0x3F19999A, the float nearest 0.6
const float kSevenTwelfths = 0.58333337f;   // 0x3F155556
const float kMinusOneThird = -0.33333337f;  // 0xBEAAAAAC: 1 - 1/0.75 rounded

const std::vector<FloatOrWordCase> kExamples = {
    // Normal.
    Floats{"two transparent pixels keep the bottom colour", M::Normal, {0.2f, 0.4f, 0.6f, 0}, {0.9f, 0.1f, 0.5f, 0}, 1,
           {0.2f, 0.4f, 0.6f, 0}},
    Floats{"opacity 0 keeps the bottom", M::Normal, {0.2f, 0.4f, 0.6f, 0.7f}, {0.9f, 0.1f, 0.5f, 1}, 0,
           {0.2f, 0.4f, 0.6f, 0.7f}},
    Floats{"transparent 0.25 under opaque 0.75", M::Normal, {0.25f, 0.25f, 0.25f, 0}, {0.75f, 0.75f, 0.75f, 1}, 1,
           {0.75f, 0.75f, 0.75f, 1}},
    Floats{"opaque 0.25 under opaque 0.75", M::Normal, {0.25f, 0.25f, 0.25f, 1}, {0.75f, 0.75f, 0.75f, 1}, 1,
           {0.75f, 0.75f, 0.75f, 1}},
    Floats{"half 0.25 under half 0.75", M::Normal, {0.25f, 0.25f, 0.25f, 0.5f}, {0.75f, 0.75f, 0.75f, 0.5f}, 1,
           {kSevenTwelfths, kSevenTwelfths, kSevenTwelfths, 0.75f}},
    Words{"16-bit halves at opacity 1", M::Normal, {16384, 16384, 16384, 32768}, {49152, 49152, 49152, 32768}, 1,
          {38229, 38229, 38229, 49152}},
    Words{"16-bit halves at opacity 0.5", M::Normal, {16384, 16384, 16384, 32768}, {49152, 49152, 49152, 32768}, 0.5f,
          {29491, 29491, 29491, 40960}},
    Words{"16-bit opaque top gives the top", M::Normal, {51400, 25700, 12850, 32768}, {2570, 64250, 32896, 65535}, 1,
          {2570, 64250, 32896, 65535}},
    Words{"16-bit opacity 0 keeps the bottom", M::Normal, {51400, 25700, 12850, 32768}, {2570, 64250, 32896, 65535}, 0,
          {51400, 25700, 12850, 32768}},
    Words{"16-bit transparent pixels keep the bottom colour", M::Normal, {51400, 25700, 12850, 0},
          {2570, 64250, 32896, 0}, 1, {51400, 25700, 12850, 0}},

    // Darken: over a transparent bottom the top colour wins.
    Floats{"top colour over a transparent bottom", M::Darken, {0.3f, 0.3f, 0.3f, 0}, {0.6f, 0.6f, 0.6f, 0.5f}, 1,
           {kSixTenths, kSixTenths, kSixTenths, 0.5f}},
    // Rounded half to even in the group, by adding 0.5 and truncating alone.
    Words{"16-bit pair a unit apart on the two paths", M::Darken, {32160, 44387, 47392, 48514},
          {52766, 40289, 60892, 44623}, 1, {38596, 41344, 50890, 60104}, WPx{38596, 41345, 50890, 60104}},

    // ColorBurn, opaque at opacity 1, so the colour is the blend value:
    // red Ct = 0 gives 0, green's quotient 1.6 gives 0, blue gives 0.6.
    Floats{"top 0, quotient above 1, and 0.8 under 0.5", M::ColorBurn, {0.7f, 0.2f, 0.8f, 1}, {0, 0.5f, 0.5f, 1}, 1,
           {0, 0, kSixTenths, 1}},
    Floats{"a negative top is divided by", M::ColorBurn, {0.5f, 0.5f, 0.5f, 1}, {-0.5f, -0.5f, -0.5f, 1}, 1,
           {2, 2, 2, 1}},

    // ColorBurnPremultiplied.
    Floats{"two transparent pixels give white", M::ColorBurnPremultiplied, {0.2f, 0.4f, 0.6f, 0}, {0.9f, 0.1f, 0.5f, 0},
           1, {1, 1, 1, 0}},
    Floats{"half black under half black falls below 0", M::ColorBurnPremultiplied, {0, 0, 0, 0.5f}, {0, 0, 0, 0.5f}, 1,
           {kMinusOneThird, kMinusOneThird, kMinusOneThird, 0.75f}},
    Words{"16-bit half black under half black stores 0", M::ColorBurnPremultiplied, {0, 0, 0, 32768}, {0, 0, 0, 32768},
          1, {0, 0, 0, 49152}},
    Floats{"opaque black top over an opaque bottom", M::ColorBurnPremultiplied, {0.2f, 0.4f, 0.6f, 1}, {0, 0, 0, 1}, 1,
           {0, 0, 0, 1}},
    Floats{"opaque black top over a transparent bottom", M::ColorBurnPremultiplied, {0.2f, 0.4f, 0.6f, 0}, {0, 0, 0, 1},
           1, {0, 0, 0, 1}},

    // LinearBurn: Cb + Ct at or below 1 gives 0.
    Floats{"sums up to 1 give 0", M::LinearBurn, {0.25f, 0.5f, 0.1f, 1}, {0.5f, 0.5f, 0.3f, 1}, 1, {0, 0, 0, 1}},
};

TEST(Sse2Modes0To5, WorkedExamples) { expectEachPath(blendSse2<float>, blendSse2<uint16_t>, kExamples); }

}  // namespace

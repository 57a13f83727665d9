// Component blend modes: worked pixels at each depth, the channel order and
// ties of SetSat, both clipping pulls of SetLum, grey colours, float values
// outside [0, 1], and the shared colour functions as the SIMD builds call them.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "ModeExamples.h"
#include "tests/image/blend/BlendTestSupport.h"
#include "image/blend/ComponentColour.h"
#include "image/blend/ComponentModesKernels.h"

namespace {

using namespace ZQ::Image;
using namespace modetest;
using component::Rgb;

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// Opaque pixels at op 1, so the output colour is the blend pixel itself.
TEST(BlendComponentModes, WorkedExamples) {
    const Example<uint8_t> eight[] = {
        {"hue", blendHue<uint8_t>, {255, 0, 0, 255}, {0, 255, 0, 255}, 1, {0, 130, 0, 255}},
        {"saturation", blendSaturation<uint8_t>, {255, 0, 0, 255}, {0, 255, 0, 255}, 1, {255, 0, 0, 255}},
        {"color", blendColor<uint8_t>, {255, 0, 0, 255}, {0, 255, 0, 255}, 1, {0, 130, 0, 255}},
        {"luminosity", blendLuminosity<uint8_t>, {255, 0, 0, 255}, {0, 255, 0, 255}, 1, {255, 106, 106, 255}},
        {"hue, grey top", blendHue<uint8_t>, {255, 0, 0, 255}, {100, 100, 100, 255}, 1, {77, 77, 77, 255}},
        {"hue, grey bottom", blendHue<uint8_t>, {128, 128, 128, 255}, {255, 0, 0, 255}, 1, {128, 128, 128, 255}},
        {"saturation, grey top", blendSaturation<uint8_t>, {255, 0, 0, 255}, {100, 100, 100, 255}, 1,
         {77, 77, 77, 255}},
        {"saturation, grey bottom", blendSaturation<uint8_t>, {128, 128, 128, 255}, {255, 0, 0, 255}, 1,
         {128, 128, 128, 255}},
        // Shifted by Lum100; by the clip's weights it would be (112, 92, 137).
        {"color, shift by Lum100", blendColor<uint8_t>, {140, 95, 40, 255}, {160, 140, 185, 255}, 1,
         {111, 91, 136, 255}},
        // A grey shifted to luminance 0 divides 0 by 0; the NaN stores as 0.
        {"color, black bottom, grey 13", blendColor<uint8_t>, {0, 0, 0, 255}, {13, 13, 13, 255}, 1, {0, 0, 0, 255}},
        {"color, black bottom, grey 15", blendColor<uint8_t>, {0, 0, 0, 255}, {15, 15, 15, 255}, 1, {0, 0, 0, 255}},
        {"color, black bottom, grey 23", blendColor<uint8_t>, {0, 0, 0, 255}, {23, 23, 23, 255}, 1, {0, 0, 0, 255}},
        {"hue, op 0 keeps the bottom", blendHue<uint8_t>, {10, 200, 30, 77}, {200, 10, 90, 255}, 0,
         {10, 200, 30, 77}},
        {"luminosity, op 0 keeps the bottom", blendLuminosity<uint8_t>, {10, 200, 30, 77}, {200, 10, 90, 255}, 0,
         {10, 200, 30, 77}},
        {"color over a transparent bottom is the top", blendColor<uint8_t>, {255, 0, 0, 0}, {20, 40, 200, 128}, 1,
         {20, 40, 200, 128}},
        {"saturation over a transparent bottom is the top", blendSaturation<uint8_t>, {255, 0, 0, 0},
         {20, 40, 200, 128}, 1, {20, 40, 200, 128}},
        {"hue, no alpha anywhere keeps the bottom", blendHue<uint8_t>, {10, 200, 30, 0}, {200, 10, 90, 0}, 1,
         {10, 200, 30, 0}},
    };
    expectExamples(eight);

    const Example<uint16_t> sixteen[] = {
        {"hue", blendHue<uint16_t>, {65535, 0, 0, 65535}, {0, 65535, 0, 65535}, 1, {0, 33323, 0, 65535}},
        {"saturation", blendSaturation<uint16_t>, {65535, 0, 0, 65535}, {0, 65535, 0, 65535}, 1,
         {65535, 0, 0, 65535}},
        {"color", blendColor<uint16_t>, {65535, 0, 0, 65535}, {0, 65535, 0, 65535}, 1, {0, 33323, 0, 65535}},
        {"luminosity", blendLuminosity<uint16_t>, {65535, 0, 0, 65535}, {0, 65535, 0, 65535}, 1,
         {65535, 27150, 27150, 65535}},
        {"color, op 0 keeps the bottom", blendColor<uint16_t>, {1000, 50000, 3, 40000}, {9, 8, 7, 65535}, 0,
         {1000, 50000, 3, 40000}},
    };
    expectExamples(sixteen);

    const Example<float> floats[] = {
        // The largest channel is pulled to 1 around L = 0.5.
        {"luminosity, bottom above 1", blendLuminosity<float>, {2, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}, 1,
         {1.0f, 0.2857143f, 0.2857143f, 1}},
        {"hue", blendHue<float>, {1, 0, 0, 1}, {0, 1, 0, 1}, 1, {0, 0.5084746f, 0, 1}},
        {"color over a transparent bottom is the top", blendColor<float>, {1, 0, 0, 0}, {0.1f, 0.2f, 0.9f, 0.5f}, 1,
         {0.1f, 0.2f, 0.9f, 0.5f}},
    };
    expectExamples(floats);
}

struct SetSatCase {
    const char* name;
    Rgb colour;
    float s;
    Rgb want;
};

// Each channel as maximum and as median in turn, then the ties: R wins the
// maximum over G and B, G over B, and a tied channel tested later is the
// median, whose ((mx - mn)·s) / (mx - mn) can round away from s.
TEST(BlendComponentModes, SetSatKeepsTheChannelOrder) {
    const float sixth = 1.0f / 6.0f;
    const float tiedMedian = 0.17000002f;  // ((1 - 0.05)·0.17) / (1 - 0.05)
    const SetSatCase cases[] = {
        {"R max, G median", {1, 0.5f, 0.25f}, 0.5f, {0.5f, sixth, 0}},
        {"R max, B median", {1, 0.25f, 0.5f}, 0.5f, {0.5f, 0, sixth}},
        {"G max, R median", {0.5f, 1, 0.25f}, 0.5f, {sixth, 0.5f, 0}},
        {"G max, B median", {0.25f, 1, 0.5f}, 0.5f, {0, 0.5f, sixth}},
        {"B max, R median", {0.5f, 0.25f, 1}, 0.5f, {sixth, 0, 0.5f}},
        {"B max, G median", {0.25f, 0.5f, 1}, 0.5f, {0, sixth, 0.5f}},
        {"R and G tie for max", {1, 1, 0.5f}, 0.3f, {0.3f, 0.3f, 0}},
        {"R and B tie for max", {1, 0.5f, 1}, 0.3f, {0.3f, 0, 0.3f}},
        {"G and B tie for max", {0.5f, 1, 1}, 0.3f, {0, 0.3f, 0.3f}},
        {"R and G tie for min", {0.2f, 0.2f, 0.7f}, 0.3f, {0, 0, 0.3f}},
        {"G and B tie for min", {0.7f, 0.2f, 0.2f}, 0.3f, {0.3f, 0, 0}},
        {"R wins a tie with G", {1, 1, 0.05f}, 0.17f, {0.17f, tiedMedian, 0}},
        {"G wins a tie with B", {0.05f, 1, 1}, 0.17f, {0, 0.17f, tiedMedian}},
    };
    for (const SetSatCase& c : cases) {
        const float s = c.s;
        const Rgb got = component::setSat(c.colour, [s] { return s; });
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(component::channelOf(got, i), component::channelOf(c.want, i)) << c.name << ", channel " << i;
    }
}

TEST(BlendComponentModes, SetSatOfGreyIsBlackWithoutAskingForTheSaturation) {
    bool asked = false;
    const Rgb got = component::setSat(Rgb{0.4f, 0.4f, 0.4f}, [&] {
        asked = true;
        return 0.5f;
    });
    EXPECT_TRUE(got.r == 0 && got.g == 0 && got.b == 0);
    EXPECT_FALSE(asked);
}

struct SetLumCase {
    const char* name;
    Rgb colour;
    float l;
    Rgb want;
};

TEST(BlendComponentModes, SetLumClipsAroundTheShiftedLuminance) {
    const SetLumCase cases[] = {
        {"no clip", {0.25f, 0.5f, 0.75f}, 0.5f, {0.2975f, 0.5475f, 0.7975f}},
        {"smallest below 0 pulled to 0", {0, 1, 0}, 0.3f, {0, 0.5084746f, 0}},
        {"largest above 1 pulled to 1", {1, 0, 0}, 0.59f, {1, 0.4142857f, 0.4142857f}},
        // The second pull divides by the largest channel as shifted, not as
        // the first pull left it (that would bring R to 1 exactly).
        {"both pulls", {2, -1, 0.5f}, 0.5f, {0.7347417f, 0.3708010f, 0.5527714f}},
    };
    for (const SetLumCase& c : cases) {
        const Rgb got = component::setLum(c.colour, c.l);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(component::channelOf(got, i), component::channelOf(c.want, i), 2e-7f)
                << c.name << ", channel " << i;
    }
}

// Lum100 divides by 100 and so gives white exactly 1; the clip's own
// luminance weighs with 0.3, 0.59 and 0.11.
TEST(BlendComponentModes, ShiftAndClipMeasureLuminanceApart) {
    EXPECT_EQ(component::lum100(Rgb{1, 1, 1}), 1.0f);
    EXPECT_EQ(component::lum100(Rgb{1, 0, 0}), 0.3f);
    EXPECT_EQ(component::lum100(Rgb{0, 1, 0}), 0.59f);
    EXPECT_EQ(component::lum100(Rgb{0.1f, 0.2f, 0.3f}), 0.18100001f);
    EXPECT_EQ(luminance(0.1f, 0.2f, 0.3f), 0.18099999f);
}

// A grey top has no hue, a grey bottom no saturation: either way the blend
// colour is the grey of the bottom's luminance.
TEST(BlendComponentModes, GreyInputsGiveTheBottomsGrey) {
    const float red[4] = {1, 0, 0, 1}, grey[4] = {0.4f, 0.4f, 0.4f, 1}, blue[4] = {0.1f, 0.2f, 0.9f, 1};
    const float blueGrey = component::lum100(Rgb{0.1f, 0.2f, 0.9f});
    struct Case {
        const char* name;
        FloatPixel (*colour)(const float*, const float*);
        const float *bottom, *top;
        float want;
    };
    const Case cases[] = {
        {"hue, grey top", hueColor, red, grey, 0.3f},
        {"hue, grey bottom", hueColor, grey, blue, 0.4f},
        {"saturation, grey top", saturationColor, blue, grey, blueGrey},
        {"saturation, grey bottom", saturationColor, grey, red, 0.4f},
    };
    for (const Case& c : cases) {
        const FloatPixel got = c.colour(c.bottom, c.top);
        EXPECT_FLOAT_EQ(got.r, c.want) << c.name;
        EXPECT_FLOAT_EQ(got.g, c.want) << c.name;
        EXPECT_FLOAT_EQ(got.b, c.want) << c.name;
    }
}

// The grey bottom decides before the top's colour would be read, so even a
// top colour of NaN and infinities gives the bottom's grey.
TEST(BlendComponentModes, SaturationOfAGreyBottomIgnoresTheTopColour) {
    const float bottom[4] = {0.6f, 0.6f, 0.6f, 1};
    const float top[4] = {NaN, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                          0.5f};
    const FloatPixel got = saturationColor(bottom, top);
    EXPECT_FLOAT_EQ(got.r, 0.6f);
    EXPECT_FLOAT_EQ(got.g, 0.6f);
    EXPECT_FLOAT_EQ(got.b, 0.6f);
    EXPECT_EQ(got.a, 0.5f);
}

// Black and white tops (Luminosity) and bottoms (Color) leave no room for any
// other colour, whatever the other pixel is.
template <class T>
void expectBlackAndWhiteWin(uint32_t step) {
    const T W = T(Channel<T>::white);
    const T black[4] = {0, 0, 0, W}, white[4] = {W, W, W, W};
    for (uint32_t r = 0; r <= W; r += step)
        for (uint32_t g = 0; g <= W; g += step)
            for (uint32_t b = 0; b <= W; b += step) {
                const T other[4] = {T(r), T(g), T(b), W};
                T got[4];
                unpackPixel(got, luminosityPixel(other, black));
                ASSERT_EQ(got[0] | got[1] | got[2], 0) << r << " " << g << " " << b;
                unpackPixel(got, colorPixel(black, other));
                ASSERT_EQ(got[0] | got[1] | got[2], 0) << r << " " << g << " " << b;
                unpackPixel(got, luminosityPixel(other, white));
                ASSERT_TRUE(got[0] == W && got[1] == W && got[2] == W) << r << " " << g << " " << b;
                unpackPixel(got, colorPixel(white, other));
                ASSERT_TRUE(got[0] == W && got[1] == W && got[2] == W) << r << " " << g << " " << b;
            }
}

TEST(BlendComponentModes, BlackAndWhiteWinAtEightAndSixteenBits) {
    expectBlackAndWhiteWin<uint8_t>(3);
    expectBlackAndWhiteWin<uint16_t>(1489);
}

TEST(BlendComponentModes, FloatOutsideUnitRange) {
    const Example<float> floats[] = {
        // Shifted to luminance 0.5 with the smallest channel below 0 and the
        // largest above 1; opacity 2 scales the top's alpha past 1 unclamped.
        {"luminosity, both pulls", blendLuminosity<float>, {2, -1, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}, 1,
         {0.7347417f, 0.3708010f, 0.5527714f, 1}},
        {"color, alpha above 1 kept", blendColor<float>, {0.5f, 0.5f, 0.5f, 0}, {1.5f, 0.5f, 0.5f, 1}, 2,
         {1.5f, 0.5f, 0.5f, 2}},
        // A luminance below 0 has no colour in range; the pull toward it is
        // applied as written and nothing is clamped.
        {"hue, bottom below black", blendHue<float>, {-0.5f, -0.5f, -0.25f, 1}, {3, 2, 1, 1}, 1,
         {-0.7941175f, -0.3970587f, 0, 1}},
    };
    expectExamples(floats);
}

// A grey shifted out of range has a zero divisor in its clip: the float
// kernels pass the NaN on, as the four-pixel loops of the SIMD builds do;
// the alpha is unaffected.
TEST(BlendComponentModes, FloatGreyShiftedOutOfRangeIsNotANumber) {
    const Pixel<float> got = blendOne<float>(blendLuminosity<float>, {0.5f, 0.5f, 0.5f, 1}, {2, 2, 2, 1}, 1);
    for (int c = 0; c < 3; ++c) EXPECT_TRUE(std::isnan(got[c])) << "channel " << c;
    EXPECT_EQ(got[3], 1.0f);
}

// The SIMD builds hand over pixels at any address and store the returned word.
TEST(BlendComponentModes, SharedFunctionsReadInPlaceAndReturnTheStoredLayout) {
    alignas(16) unsigned char bytes[2 * 16 + 1];
    const float bottom[4] = {1, 0, 0, NaN};  // the bottom's alpha is not read
    const float top[4] = {0, 1, 0, 7};
    std::memcpy(bytes + 1, bottom, sizeof bottom);
    std::memcpy(bytes + 17, top, sizeof top);
    const auto* b = reinterpret_cast<const float*>(bytes + 1);
    const auto* t = reinterpret_cast<const float*>(bytes + 17);
    const FloatPixel hue = hueColor(b, t);
    EXPECT_NEAR(hue.r, 0.0f, 2e-7f);
    EXPECT_FLOAT_EQ(hue.g, 0.5084746f);
    EXPECT_NEAR(hue.b, 0.0f, 2e-7f);
    EXPECT_EQ(hue.a, 7.0f);
    const FloatPixel sat = saturationColor(b, t);
    EXPECT_FLOAT_EQ(sat.r, 1.0f);
    EXPECT_EQ(sat.g, 0.0f);
    EXPECT_EQ(sat.b, 0.0f);
    EXPECT_EQ(sat.a, 7.0f);

    const uint8_t red8[4] = {255, 0, 0, 9}, green8[4] = {0, 255, 0, 77};
    EXPECT_EQ(colorPixel(red8, green8), 0u | 130u << 8 | 0u << 16 | 77u << 24);
    EXPECT_EQ(luminosityPixel(red8, green8), 255u | 106u << 8 | 106u << 16 | 77u << 24);

    alignas(8) unsigned char wide[2 * 8 + 1];
    const uint16_t red16[4] = {65535, 0, 0, 9}, green16[4] = {0, 65535, 0, 4321};
    std::memcpy(wide + 1, red16, sizeof red16);
    std::memcpy(wide + 9, green16, sizeof green16);
    const auto* b16 = reinterpret_cast<const uint16_t*>(wide + 1);
    const auto* t16 = reinterpret_cast<const uint16_t*>(wide + 9);
    EXPECT_EQ(colorPixel(b16, t16), uint64_t(33323) << 16 | uint64_t(4321) << 48);
    EXPECT_EQ(luminosityPixel(b16, t16),
              65535u | uint64_t(27150) << 16 | uint64_t(27150) << 32 | uint64_t(4321) << 48);
}

// The blend colour needs all three channels of both pixels, so a kernel
// writing over an input must have read the whole pixel first.
template <class T>
void expectInPlaceMatches(Kernel& kernel, const Pixel<T>& bottom, const Pixel<T>& top) {
    const Pixel<T> separate = blendOne<T>(kernel, bottom, top, 0.75f);
    const Rect one{0, 0, 1, 1};
    NoProgress progress;
    Pixel<T> b = bottom, t = top;
    kernel(ImageView{one, b.data(), sizeof b}, SourceAccessor{ImageView{one, b.data(), sizeof b}},
           SourceAccessor{ImageView{one, t.data(), sizeof t}}, one, BlendOp{0.75f}, progress);
    EXPECT_EQ(b, separate) << "over the bottom";
    b = bottom;
    kernel(ImageView{one, t.data(), sizeof t}, SourceAccessor{ImageView{one, b.data(), sizeof b}},
           SourceAccessor{ImageView{one, t.data(), sizeof t}}, one, BlendOp{0.75f}, progress);
    EXPECT_EQ(t, separate) << "over the top";
}

template <class T>
void expectInPlaceAtDepth(const Pixel<T>& bottom, const Pixel<T>& top) {
    for (Kernel* kernel : {&blendHue<T>, &blendSaturation<T>, &blendColor<T>, &blendLuminosity<T>})
        expectInPlaceMatches<T>(*kernel, bottom, top);
}

TEST(BlendComponentModes, InPlaceOverEitherInput) {
    expectInPlaceAtDepth<uint8_t>({200, 40, 90, 180}, {30, 220, 120, 200});
    expectInPlaceAtDepth<uint16_t>({51400, 10280, 23130, 46260}, {7710, 56540, 30840, 51400});
    expectInPlaceAtDepth<float>({0.8f, 0.15f, 0.35f, 0.7f}, {0.1f, 0.85f, 0.5f, 0.8f});
}

TEST(BlendComponentModes, PortableSwitchReachesEachKernel) {
    struct Case {
        BlendMode mode;
        Kernel& kernel;
    };
    const Case cases[] = {{BlendMode::Hue, blendHue<uint8_t>},
                          {BlendMode::Saturation, blendSaturation<uint8_t>},
                          {BlendMode::Color, blendColor<uint8_t>},
                          {BlendMode::Luminosity, blendLuminosity<uint8_t>}};
    const Pixel<uint8_t> bottom{70, 125, 100, 200}, top{155, 30, 55, 180};
    for (const Case& c : cases)
        EXPECT_EQ(blendtest::blendOne<uint8_t>(c.mode, bottom, top, 0.8f),
                  modetest::blendOne<uint8_t>(c.kernel, bottom, top, 0.8f))
            << int(c.mode);
}

}  // namespace

// Darkening blend modes: worked pixels at each depth, float values outside
// [0, 1] and the division guards; then a sweep of random images through every
// kernel but the mask and normal ones, whose plumbing these kernels share.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "ModeExamples.h"
#include "image/blend/ArithmeticModes.h"
#include "image/blend/ComponentModesKernels.h"
#include "image/blend/ContrastModesKernels.h"
#include "image/blend/DarkenModesKernels.h"
#include "image/blend/DifferenceModes.h"
#include "image/blend/LightenModesKernels.h"
#include "image/blend/NegationModes.h"
#include "image/blend/ReflectModes.h"

namespace {

using namespace ZQ::Image;
using namespace modetest;

// Multiply gives 200·100/255 ≈ 78.4, stored 78. Linear burn gives 200 + 100 − 255 = 45, and 100 +
// 150 − 255 = −5 stores 0. Burn gives 255 − 155·255/200 ≈ 57.4, stored 57. Darken with top alpha
// 128 mixes 100 into the opaque 200 by 128/255, ≈ 149.8, stored 150. The premultiplied burn comes
// out white wherever the bottom has no alpha and the top is not black.
TEST(BlendDarkenModes, WorkedExamples) {
    const Example<uint8_t> eight[] = {
        {"darken opaque", blendDarken<uint8_t>, {200, 100, 50, 255}, {100, 150, 50, 255}, 1, {100, 100, 50, 255}},
        {"darken half top", blendDarken<uint8_t>, {200, 100, 50, 255}, {100, 150, 50, 128}, 1, {150, 100, 50, 255}},
        {"darken empty bottom", blendDarken<uint8_t>, {10, 20, 30, 0}, {100, 150, 200, 255}, 1, {100, 150, 200, 255}},
        {"multiply", blendMultiply<uint8_t>, {200, 100, 50, 255}, {100, 150, 50, 255}, 1, {78, 59, 10, 255}},
        {"burn", blendColorBurn<uint8_t>, {100, 200, 50, 255}, {200, 100, 50, 255}, 1, {57, 115, 0, 255}},
        {"burn black top", blendColorBurn<uint8_t>, {100, 200, 50, 255}, {0, 0, 0, 255}, 1, {0, 0, 0, 255}},
        {"premultiplied burn opaque", blendColorBurnPremultiplied<uint8_t>, {100, 200, 50, 255}, {200, 100, 50, 255},
         1, {57, 115, 0, 255}},
        {"premultiplied burn both empty", blendColorBurnPremultiplied<uint8_t>, {100, 200, 50, 0}, {200, 100, 50, 0},
         1, {255, 255, 255, 0}},
        {"premultiplied burn empty bottom", blendColorBurnPremultiplied<uint8_t>, {50, 50, 50, 0},
         {100, 150, 200, 255}, 1, {255, 255, 255, 255}},
        {"premultiplied burn black over empty", blendColorBurnPremultiplied<uint8_t>, {50, 50, 50, 0},
         {0, 0, 0, 255}, 1, {0, 0, 0, 255}},
        {"premultiplied burn below 0 stores 0", blendColorBurnPremultiplied<uint8_t>, {0, 0, 0, 128}, {0, 0, 0, 255},
         0.5f, {0, 0, 0, 192}},
        {"linear burn", blendLinearBurn<uint8_t>, {200, 100, 50, 255}, {100, 150, 250, 255}, 1, {45, 0, 45, 255}},
        {"darker colour tie takes top", blendDarkerColor<uint8_t>, {106, 100, 100, 255}, {100, 101, 111, 255}, 1,
         {100, 101, 111, 255}},
        {"darker colour top darker", blendDarkerColor<uint8_t>, {10, 200, 10, 255}, {200, 10, 10, 255}, 1,
         {200, 10, 10, 255}},
    };
    expectExamples(eight);

    const Example<uint16_t> sixteen[] = {
        {"darken opaque", blendDarken<uint16_t>, {51400, 25700, 12850, 65535}, {25700, 38550, 12850, 65535}, 1,
         {25700, 25700, 12850, 65535}},
    };
    expectExamples(sixteen);

    // A float burn under a negative top returns the top itself, −0.25. Linear burn keeps 1.5 + 1 −
    // 1 = 1.5 above 1.
    const Example<float> floats[] = {
        {"burn negative top is its own blend value", blendColorBurn<float>, {0.5f, 0.5f, 0.5f, 1}, {-0.25f, 0, 0, 1},
         1, {-0.25f, 0, 0, 1}},
        {"linear burn unlimited", blendLinearBurn<float>, {1, 1.5f, 0.25f, 1}, {1, 1, 0.25f, 1}, 1, {1, 1.5f, 0, 1}},
    };
    expectExamples(floats);
}

// Burn of bottom 2 under top 0.5 traces as 1 − (1 − 2)/0.5 = 3. Darken at op 2 over an empty
// bottom yields the top colour and the alpha 0 + 2 − 0·2 = 2.
TEST(BlendDarkenModes, FloatOutsideUnitRangeAndGuards) {
    const Example<float> floats[] = {
        {"burn bottom above 1", blendColorBurn<float>, {2, 0.5f, 0.5f, 1}, {0.5f, 1e-30f, 0, 1}, 1, {3, 0, 0, 1}},
        {"darken empty bottom, alpha above 1 kept", blendDarken<float>, {0.25f, 2, -1, 0}, {0.5f, 1, -2, 1}, 2,
         {0.5f, 1, -2, 2}},
        {"premultiplied burn t above 1", blendColorBurnPremultiplied<float>, {0.5f, 0.5f, 0.5f, 1},
         {-0.5f, 0, 1, 1}, 1, {-0.5f, 0, 0.5f, 1}},
        {"premultiplied burn no alpha", blendColorBurnPremultiplied<float>, {0.2f, 0.4f, 3, 0}, {0.5f, 0, 1, 0}, 1,
         {1, 1, 1, 0}},
        {"darker colour lighter top", blendDarkerColor<float>, {-1, 0, 0, 1}, {0, 0, 0, 1}, 1, {-1, 0, 0, 1}},
    };
    expectExamples(floats);

    const Example<uint16_t> sixteen[] = {
        {"burn zero top", blendColorBurn<uint16_t>, {65535, 0, 30000, 65535}, {0, 0, 0, 65535}, 1, {0, 0, 0, 65535}},
        {"premultiplied burn no alpha", blendColorBurnPremultiplied<uint16_t>, {0, 0, 0, 0}, {0, 0, 0, 0}, 1,
         {65535, 65535, 65535, 0}},
    };
    expectExamples(sixteen);
}

// Over opaque pixels at op 1 the premultiplied burn is the plain one: exactly
// at 8 bits, within one unit at 16.
template <class T>
void expectBurnsAgree(uint32_t step, int tolerance) {
    // The loops count in 32 bits so that adding step past 65535 cannot wrap back to 0.
    const uint32_t W = uint32_t(Channel<T>::white);
    std::vector<T> bottom, top;
    for (uint32_t cb = 0; cb <= W; cb += step)
        for (uint32_t ct = 0; ct <= W; ct += step) {
            // Channel 0 holds (cb, ct), channel 1 holds (W − cb, cb) and channel 2 holds (ct, W −
            // ct), all opaque.
            bottom.insert(bottom.end(), {T(cb), T(W - cb), T(ct), T(W)});
            top.insert(top.end(), {T(ct), T(cb), T(W - ct), T(W)});
        }
    const int32_t n = int32_t(bottom.size() / 4);
    const Rect row{0, 0, n, 1};
    // Every pixel sits on one row, so the stride is the whole buffer in bytes.
    const int64_t rowBytes = int64_t(bottom.size() * sizeof(T));
    std::vector<T> plain(bottom.size()), premultiplied(bottom.size());
    NoProgress progress;
    const SourceAccessor b{ImageView{row, bottom.data(), rowBytes}}, t{ImageView{row, top.data(), rowBytes}};
    // Both kernels read the same accessors over the same rectangle; only the output buffers
    // differ.
    blendColorBurn<T>(ImageView{row, plain.data(), rowBytes}, b, t, row, BlendOp{1}, progress);
    blendColorBurnPremultiplied<T>(ImageView{row, premultiplied.data(), rowBytes}, b, t, row, BlendOp{1}, progress);
    for (size_t i = 0; i < plain.size(); ++i)
        ASSERT_LE(std::abs(int(plain[i]) - int(premultiplied[i])), tolerance)
            << "bottom " << +bottom[i] << ", top " << +top[i] << ", channel " << i % 4;
}

TEST(BlendDarkenModes, PremultipliedBurnOfOpaquePixelsIsTheBurn) {
    expectBurnsAgree<uint8_t>(1, 0);
    // Step 1 covers every 8-bit pair. At 16 bits, step 97 gives 676 values per input, about
    // 457,000 pixels.
    expectBurnsAgree<uint16_t>(97, 1);
}

// Darken forms At' as (At·op)/W, the premultiplied burn as (At/W)·op; each
// pixel below comes out one unit apart under the other order.
TEST(BlendDarkenModes, EffectiveAlphaInEachModesOrder) {
    const Example<uint8_t> eight[] = {
        {"darken", blendDarken<uint8_t>, {27, 27, 27, 255}, {2, 2, 2, 153}, 0.7f, {17, 17, 17, 255}},
        {"premultiplied burn", blendColorBurnPremultiplied<uint8_t>, {54, 54, 54, 255}, {0, 0, 0, 46}, 0.3f,
         {42, 42, 42, 255}},
    };
    expectExamples(eight);
}

// The SIMD builds store the returned word as the pixel.
TEST(BlendDarkenModes, DarkenPixelReturnsTheStoredLayout) {
    // The same pixels as the darken worked examples; the return value is the pixel's four fields
    // packed from the lowest.
    const uint16_t bottom[4] = {51400, 25700, 12850, 65535};
    const uint16_t top[4] = {25700, 38550, 12850, 65535};
    EXPECT_EQ(darkenPixel(bottom, top, 1.0f), 25700u | uint64_t(25700) << 16 | uint64_t(12850) << 32 |
                                                  uint64_t(65535) << 48);
    const uint8_t bottom8[4] = {200, 100, 50, 255};
    const uint8_t top8[4] = {100, 150, 50, 128};
    EXPECT_EQ(darkenPixel(bottom8, top8, 1.0f), 150u | 100u << 8 | 50u << 16 | 255u << 24);
}

// ---- The sweep of whole images through every kernel.

// An image with its own origin and an odd row stride, in a buffer that ends
// with its last pixel so the sanitizer sees any access outside it.
template <class T>
struct Image {
    // Bytes per pixel.
    static constexpr int64_t P = 4 * sizeof(T);
    Rect bounds;
    int64_t rowBytes;
    std::vector<unsigned char> bytes;

    // The last row has no padding, so the buffer ends exactly at its last pixel.
    Image(Rect b, int64_t pad)
        : bounds(b), rowBytes(width(b) * P + pad), bytes(size_t((height(b) - 1) * rowBytes + width(b) * P)) {}
    ImageView view() { return ImageView{bounds, bytes.data(), rowBytes}; }
    // Coordinates are absolute, so bounds with negative origins, like the band's y of −2, work.
    // The offset math is 64-bit.
    unsigned char* at(int32_t x, int32_t y) {
        return bytes.data() + (int64_t(y) - bounds.y1) * rowBytes + (int64_t(x) - bounds.x1) * P;
    }
    // memcpy copies the pixel out because odd strides leave pixels at addresses not aligned to T.
    Pixel<T> pixel(int32_t x, int32_t y) {
        Pixel<T> p;
        std::memcpy(p.data(), at(x, y), sizeof p);
        return p;
    }
};

// Channel values with the ends of the range well represented; float ones
// reach outside [0, 1].
template <class T>
T randomChannel(std::mt19937& rng) {
    // A quarter of the draws land exactly on 0 or white, so the ends of the range turn up in every
    // image.
    const uint32_t pick = rng() % 8;
    if constexpr (std::is_same_v<T, float>) {
        if (pick == 0) return 0.0f;
        if (pick == 1) return 1.0f;
        // Float channels range over [−0.5, 1.5), half a unit past either end.
        return std::uniform_real_distribution<float>(-0.5f, 1.5f)(rng);
    } else {
        if (pick == 0) return 0;
        if (pick == 1) return T(Channel<T>::white);
        return T(rng() % (uint32_t(Channel<T>::white) + 1));
    }
}

// Pixels are drawn in row order from the shared generator, so the call order fixes each image for
// a given seed.
template <class T>
Image<T> randomImage(Rect bounds, int64_t pad, std::mt19937& rng) {
    Image<T> image(bounds, pad);
    for (int32_t y = bounds.y1; y < bounds.y2; ++y)
        for (int32_t x = bounds.x1; x < bounds.x2; ++x) {
            T p[4];
            for (T& c : p) c = randomChannel<T>(rng);
            std::memcpy(image.at(x, y), p, sizeof p);
        }
    return image;
}

// Each channel goes through normalise into a float image with the same bounds and its own padding
// of 3.
template <class T>
Image<float> normalisedCopy(Image<T>& image) {
    Image<float> copy(image.bounds, 3);
    for (int32_t y = image.bounds.y1; y < image.bounds.y2; ++y)
        for (int32_t x = image.bounds.x1; x < image.bounds.x2; ++x) {
            const Pixel<T> p = image.pixel(x, y);
            const float n[4] = {normalise(p[0]), normalise(p[1]), normalise(p[2]), normalise(p[3])};
            std::memcpy(copy.at(x, y), n, sizeof n);
        }
    return copy;
}

// One row per kernel family, with its three depth instances and two flags for the checks that do
// not hold for every mode.
struct Mode {
    const char* name;
    Kernel& eight;
    Kernel& sixteen;
    Kernel& floats;
    bool opZeroKeepsBottom;  // every mode but the premultiplied ones
    bool depthsAgree;        // 8 and 16 bits within one unit of float on the same values
};

// #kernel makes the kernel's name the row's name, shown in the trace of every failure.
#define MODE(kernel, opZero, agree) {#kernel, kernel<uint8_t>, kernel<uint16_t>, kernel<float>, opZero, agree}
// Float blend values of Add, Subtract and Divide are not limited, and the
// colour choice of DarkerColor and LighterColor may flip between depths near
// equal luminance, so those are not compared across depths. The contrast
// modes keep B within [0, 1] on such values and compute it from the same
// normalised floats at every depth, so even HardMix's threshold cannot flip.
const Mode modes[] = {
    MODE(blendDarken, true, true),        MODE(blendMultiply, true, true),
    MODE(blendColorBurn, true, true),     MODE(blendColorBurnPremultiplied, false, true),
    MODE(blendLinearBurn, true, true),    MODE(blendDarkerColor, true, false),
    MODE(blendAdd, true, false),          MODE(blendSubtract, true, false),
    MODE(blendDivide, true, false),       MODE(blendAverage, true, true),
    MODE(blendLighten, true, true),       MODE(blendScreen, true, true),
    MODE(blendColorDodge, true, true),    MODE(blendColorDodgePremultiplied, false, true),
    MODE(blendLinearDodge, true, true),   MODE(blendLighterColor, true, false),
    MODE(blendReflect, true, true),       MODE(blendGlow, true, true),
    MODE(blendOverlay, true, true),       MODE(blendSoftLight, true, true),
    MODE(blendHardLight, true, true),     MODE(blendLinearLight, true, true),
    MODE(blendVividLight, true, true),    MODE(blendPinLight, true, true),
    MODE(blendHardMix, true, true),
    MODE(blendDifference, true, true),    MODE(blendDifferencePremultiplied, false, true),
    MODE(blendExclusion, true, true),     MODE(blendHue, true, true),
    MODE(blendSaturation, true, true),    MODE(blendColor, true, true),
    MODE(blendLuminosity, true, true),    MODE(blendNegation, true, true),
    MODE(blendPhoenix, true, true),
};
#undef MODE

template <class T>
Kernel& kernelOf(const Mode& mode) {
    // Picks the instance matching T, so sweep stays one template for all depths.
    if constexpr (std::is_same_v<T, uint8_t>) return mode.eight;
    else if constexpr (std::is_same_v<T, uint16_t>) return mode.sixteen;
    else return mode.floats;
}

// Compares raw bytes, so float NaNs and signed zeros match only when their bit patterns match,
// which == would not give.
bool sameBytes(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }

// The band lies inside both inputs, whose bounds and strides differ from the
// output's.
const Rect band{3, -2, 10, 3};
// The bottom bounds contain the top bounds, and both contain the band.
const Rect bottomBounds{0, -4, 12, 5};
const Rect topBounds{2, -3, 11, 4};

// Runs one kernel at one depth three ways and checks the three against each other. Then it checks
// op 0 and, at integer depths, agreement with the float kernel.
template <class T>
void sweep(const Mode& mode) {
    SCOPED_TRACE(::testing::Message() << mode.name << " at " << sizeof(T) * 8 << " bits");
    Kernel& kernel = kernelOf<T>(mode);
    // A fixed seed makes every run see the same images.
    std::mt19937 rng(2024);
    // The paddings 3, 5 and 1 give the bottom, top and output three different strides.
    Image<T> bottom = randomImage<T>(bottomBounds, 3, rng);
    Image<T> top = randomImage<T>(topBounds, 5, rng);
    const float op = 0.75f;
    NoProgress progress;

    Image<T> out(band, 1);
    kernel(out.view(), SourceAccessor{bottom.view()}, SourceAccessor{top.view()}, band, BlendOp{op}, progress);

    Image<T> overBottom = bottom;
    // The output view is the bottom's own, so the kernel must read each bottom pixel before
    // writing over it.
    kernel(overBottom.view(), SourceAccessor{overBottom.view()}, SourceAccessor{top.view()}, band, BlendOp{op},
           progress);
    Image<T> overTop = top;
    kernel(overTop.view(), SourceAccessor{bottom.view()}, SourceAccessor{overTop.view()}, band, BlendOp{op}, progress);
    // Pixels inside the band must match the out-of-place result, and those outside must be left as
    // they were.
    for (int32_t y = bottomBounds.y1; y < bottomBounds.y2; ++y)
        for (int32_t x = bottomBounds.x1; x < bottomBounds.x2; ++x) {
            const bool inBand = contains(band, Rect{x, y, x + 1, y + 1});
            ASSERT_TRUE(sameBytes(overBottom.at(x, y), inBand ? out.at(x, y) : bottom.at(x, y), sizeof(Pixel<T>)))
                << "output = bottom at " << x << ", " << y;
            // Only positions inside the top's bounds are checked, since overTop.at would point
            // outside its buffer anywhere else.
            if (contains(topBounds, Rect{x, y, x + 1, y + 1})) {
                ASSERT_TRUE(sameBytes(overTop.at(x, y), inBand ? out.at(x, y) : top.at(x, y), sizeof(Pixel<T>)))
                    << "output = top at " << x << ", " << y;
            }
        }

    // Op 0 must give back the bottom exactly, alpha included; the premultiplied modes are excluded
    // by their flag.
    if (mode.opZeroKeepsBottom) {
        Image<T> unchanged(band, 7);
        kernel(unchanged.view(), SourceAccessor{bottom.view()}, SourceAccessor{top.view()}, band, BlendOp{0.0f},
               progress);
        for (int32_t y = band.y1; y < band.y2; ++y)
            for (int32_t x = band.x1; x < band.x2; ++x)
                ASSERT_EQ(unchanged.pixel(x, y), bottom.pixel(x, y)) << "op 0 at " << x << ", " << y;
    }

    // Floats have no coarser depth to compare against, and modes whose flag is false are not
    // compared.
    if constexpr (!std::is_same_v<T, float>) {
        if (!mode.depthsAgree) return;
        Image<float> bottomF = normalisedCopy(bottom);
        Image<float> topF = normalisedCopy(top);
        Image<float> outF(band, 0);
        // The float kernel runs on the same values, normalised, with the same opacity and band.
        mode.floats(outF.view(), SourceAccessor{bottomF.view()}, SourceAccessor{topF.view()}, band, BlendOp{op},
                    progress);
        for (int32_t y = band.y1; y < band.y2; ++y)
            for (int32_t x = band.x1; x < band.x2; ++x)
                for (int c = 0; c < 4; ++c) {
                    const int got = out.pixel(x, y)[c];
                    // The float result is quantised back to T, and the integer kernel may differ
                    // from it by at most one unit.
                    const int want = quantise<T>(outF.pixel(x, y)[c]);
                    ASSERT_LE(std::abs(got - want), 1) << "channel " << c << " at " << x << ", " << y;
                }
    }
}

// Every mode runs at all three depths, and each depth's sweep reseeds its own generator.
TEST(BlendModeSweep, InPlaceOpZeroAndDepthsAgree) {
    for (const Mode& mode : modes) {
        sweep<uint8_t>(mode);
        sweep<uint16_t>(mode);
        sweep<float>(mode);
    }
}

}  // namespace

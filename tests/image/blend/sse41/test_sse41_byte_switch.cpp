// The SSE4.1 entry and mode switch for 8-bit images: which kernel a mode
// number reaches, in which order the inputs go to it, that the entry takes
// every band, and that both copies of the opacity get to the kernel.
#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/BlendTestSupport.h"
#include "tests/image/blend/simd/Cases.h"
#include "tests/image/blend/simd/RandomPixels.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse41;

constexpr int32_t kNormal = 0, kNormalSwapped = 41;

// Eleven pixels: groups of four and a tail, a head of three and groups,
// every pixel alone, sources off the grid.
constexpr size_t kRow = 11;
const ImageShifts kShifts[] = {{0, 0, 0}, {4, 0, 0}, {1, 0, 0}, {0, 8, 3}};

TEST(Sse41ByteSwitch, NormalSwappedIsNormalWithTheInputsExchanged) {
    std::mt19937 random(41);
    const std::vector<BPx> p = randomRow<uint8_t>(kRow, random), q = randomRow<uint8_t>(kRow, random);
    for (float op : {0.0f, 0.4f, 1.0f})
        for (const ImageShifts& s : kShifts) {
            SCOPED_TRACE(testing::Message() << "op " << op << ", shifts " << s.output << ", " << s.bottom << ", "
                                            << s.top);
            const std::vector<BPx> swapped = blendRow(blendSse41<uint8_t>, kNormalSwapped, p, q, op, s);
            const std::vector<BPx> normal = blendRow(blendSse41<uint8_t>, kNormal, q, p, op, s);
            for (size_t i = 0; i < kRow; ++i) EXPECT_TRUE(pixelMatches(swapped[i], normal[i])) << "pixel " << i;
        }
}

// The opacity scales the alpha of input 0, which lies on top.
TEST(Sse41ByteSwitch, NormalSwappedPutsInputZeroOnTop) {
    const BPx input0{255, 1, 3, 255}, input1{0, 0, 0, 255}, want{128, 0, 2, 255};
    expectEachPath<uint8_t>(blendSse41<uint8_t>, {{M::NormalSwapped, input0, input1, 0.5f, want}});
}

TEST(Sse41ByteSwitch, ModesOutsideTheTableBlendAsNormal) {
    std::mt19937 random(42);
    const std::vector<BPx> bottom = randomRow<uint8_t>(kRow, random), top = randomRow<uint8_t>(kRow, random);
    for (int32_t mode : {-1, 42, INT32_MIN, INT32_MAX, 1000})
        for (const ImageShifts& s : kShifts) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", shifts " << s.output << ", " << s.bottom
                                            << ", " << s.top);
            const std::vector<BPx> got = blendRow(blendSse41<uint8_t>, mode, bottom, top, 0.7f, s);
            const std::vector<BPx> normal = blendRow(blendSse41<uint8_t>, kNormal, bottom, top, 0.7f, s);
            for (size_t i = 0; i < kRow; ++i) EXPECT_TRUE(pixelMatches(got[i], normal[i])) << "pixel " << i;
        }
}

// Blended over two different fillings of the output, a pixel that keeps the
// filling both times was not written.
TEST(Sse41ByteSwitch, TheEntryAnswersTrueForEveryModeAndWritesTheWholeBand) {
    std::mt19937 random(43);
    const std::vector<BPx> bottom = randomRow<uint8_t>(kRow, random), top = randomRow<uint8_t>(kRow, random);
    std::vector<int32_t> modes{INT32_MIN, -1, 42, INT32_MAX};
    for (int32_t mode = 0; mode <= 41; ++mode) modes.push_back(mode);
    for (int32_t mode : modes)
        for (size_t shift : {0, 1, 4}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", output shifted " << shift << " bytes");
            bool kept[kRow] = {};
            for (unsigned char filling : {0x00, 0xFF}) {
                AlignedRow<uint8_t> b(kRow), t(kRow), out(kRow, shift);
                for (size_t i = 0; i < kRow; ++i) b.set(i, bottom[i]), t.set(i, top[i]);
                for (size_t i = 0; i < kRow; ++i) out.set(i, {filling, filling, filling, filling});
                blendtest::NoProgress progress;
                EXPECT_TRUE(blendSse41<uint8_t>(out.view(kRow), b.view(kRow), t.view(kRow),
                                                Rect{0, 0, int32_t(kRow), 1}, progress, mode, 0.6f));
                for (size_t i = 0; i < kRow; ++i)
                    kept[i] = (filling == 0 || kept[i]) &&
                              out.at(i) == BPx{filling, filling, filling, filling};
            }
            for (size_t i = 0; i < kRow; ++i) EXPECT_FALSE(kept[i]) << "pixel " << i << " not written";
        }
}

// One worked example per mode, chosen so that the modes it could be mistaken
// for give other bytes; the four-pixel body is the kernel's own formula.
TEST(Sse41ByteSwitch, EachModeReachesTheKernelOfItsNumber) {
    const BPx opaque{200, 100, 50, 255}, opaqueTop{100, 150, 200, 255};
    const BPx half{200, 100, 50, 128}, halfTop{10, 250, 128, 128};
    const BPx pair1{128, 200, 100, 255}, pair1Top{128, 100, 200, 255};
    const BPx faint{10, 20, 30, 128}, faintTop{100, 200, 250, 128};
    const BPx matte{10, 20, 30, 255}, red{255, 0, 0, 255};
    const BPx colourBottom{60, 120, 180, 200}, colourTop{250, 10, 10, 100};
    expectInGroup<uint8_t>(blendSse41<uint8_t>, {
        {M::Normal, {255, 0, 0, 128}, {0, 0, 255, 128}, 1, {85, 0, 170, 192}},
        {M::Darken, opaque, opaqueTop, 1, {100, 100, 50, 255}},
        {M::Multiply, pair1, pair1Top, 1, {64, 78, 78, 255}},
        {M::ColorBurn, half, halfTop, 1, {70, 149, 59, 192}},
        {M::ColorBurnPremultiplied, opaque, opaqueTop, 1, {115, 0, 0, 255}},
        {M::LinearBurn, pair1, pair1Top, 1, {1, 45, 45, 255}},
        {M::DarkerColor, opaque, opaqueTop, 1, {200, 100, 50, 255}},
        {M::Add, faint, faintTop, 1, {73, 147, 187, 192}},
        {M::Lighten, opaque, opaqueTop, 1, {200, 150, 200, 255}},
        {M::Screen, pair1, pair1Top, 1, {192, 222, 222, 255}},
        {M::ColorDodge, half, halfTop, 1, {140, 202, 93, 192}},
        {M::ColorDodgePremultiplied, opaque, opaqueTop, 1, {255, 243, 232, 255}},
        {M::LinearDodge, faint, faintTop, 1, {73, 147, 179, 192}},
        // dL slightly below 0 in the loop: the bottom, where Normal gives the top.
        {M::LighterColor, {48, 48, 48, 255}, {36, 50, 70, 255}, 1, {48, 48, 48, 255}},
        {M::Overlay, half, halfTop, 1, {120, 182, 76, 192}},
        {M::SoftLight, opaque, opaqueTop, 1, {191, 111, 86, 255}},
        {M::HardLight, half, halfTop, 1, {75, 200, 76, 192}},
        {M::LinearLight, {100, 100, 200, 255}, {127, 128, 0, 255}, 1, {99, 101, 0, 255}},
        {M::VividLight, {100, 100, 200, 255}, {127, 128, 0, 255}, 1, {99, 100, 0, 255}},
        {M::PinLight, half, halfTop, 1, {77, 198, 76, 192}},
        {M::HardMix, half, halfTop, 1, {70, 202, 59, 192}},
        {M::Difference, pair1, pair1Top, 1, {0, 100, 100, 255}},
        {M::DifferencePremultiplied, half, opaqueTop, 0.5f, {67, 33, 100, 192}},
        {M::Exclusion, opaque, {100, 150, 10, 255}, 1, {143, 132, 56, 255}},
        {M::Subtract, opaque, {100, 150, 10, 128}, 1, {150, 25, 45, 255}},
        {M::Divide, {200, 100, 1, 255}, {100, 200, 255, 255}, 1, {255, 128, 1, 255}},
        {M::Hue, colourBottom, colourTop, 0.8f, {113, 98, 135, 217}},
        {M::Saturation, colourBottom, colourTop, 0.8f, {61, 115, 187, 217}},
        {M::Color, colourBottom, colourTop, 0.8f, {131, 90, 128, 217}},
        {M::Luminosity, colourBottom, colourTop, 0.8f, {67, 104, 159, 217}},
        {M::AlphaMask, {10, 20, 30, 128}, {200, 100, 50, 128}, 1, {10, 20, 30, 64}},
        {M::LumaMask, matte, red, 1, {10, 20, 30, 76}},
        {M::InverseAlphaMask, matte, {200, 100, 50, 128}, 1, {10, 20, 30, 127}},
        {M::InverseLumaMask, matte, red, 1, {10, 20, 30, 178}},
        {M::AddAlpha, half, opaqueTop, 0.5f, {150, 125, 125, 255}},
        {M::PremultipliedOver, {0, 0, 255, 255}, {100, 50, 0, 128}, 1, {100, 50, 127, 255}},
        {M::Average, {1, 5, 100, 255}, {2, 6, 200, 255}, 1, {2, 6, 150, 255}},
        {M::Negation, {200, 0, 255, 255}, {100, 0, 255, 255}, 1, {210, 0, 0, 255}},
        {M::Reflect, half, halfTop, 1, {125, 202, 66, 192}},
        {M::Glow, half, halfTop, 1, {70, 202, 86, 192}},
        {M::Phoenix, {200, 77, 0, 255}, {100, 77, 255, 255}, 1, {155, 255, 0, 255}},
        {M::NormalSwapped, {0, 0, 255, 128}, {255, 0, 0, 128}, 1, {85, 0, 170, 192}},
    });
}

// The four-pixel loops read the opacity lanes, the single pixels of the
// scalar and shared-function kernels the scalar copy: each copy must carry
// the opacity unchanged, 0 and 2 included.
TEST(Sse41ByteSwitch, BothCopiesOfTheOpacityReachTheKernel) {
    const BPx matte{10, 20, 30, 255}, bottom{200, 100, 50, 128}, top{10, 250, 128, 255};
    expectEachPath<uint8_t>(blendSse41<uint8_t>, {
        {M::Normal, bottom, top, 0, bottom},
        {M::Darken, bottom, top, 0, bottom},
        {M::Lighten, bottom, top, 0, bottom},
        {M::SoftLight, bottom, top, 0, bottom},
        {M::DarkerColor, bottom, top, 0, bottom},
        {M::Hue, {10, 20, 30, 77}, {200, 100, 50, 128}, 0, {10, 20, 30, 77}},
        {M::Luminosity, {10, 20, 30, 77}, {200, 100, 50, 128}, 0, {10, 20, 30, 77}},
        {M::LumaMask, matte, {255, 255, 255, 255}, 0, {10, 20, 30, 0}},
        {M::InverseAlphaMask, matte, {40, 50, 60, 255}, 0, matte},
        {M::AlphaMask, matte, {40, 50, 60, 255}, 2, matte},
        {M::InverseAlphaMask, matte, {40, 50, 60, 255}, 2, {10, 20, 30, 0}},
        {M::AddAlpha, bottom, {1, 2, 3, 255}, 0, bottom},
        // The top's colour is added at every opacity; only its alpha is scaled.
        {M::PremultipliedOver, {100, 100, 100, 255}, {50, 50, 50, 255}, 0, {150, 150, 150, 255}},
        {M::NormalSwapped, top, bottom, 0, bottom},
    });
}

}  // namespace

// Contrast blend modes: worked pixels at each depth, the burn and dodge
// guards of VividLight and HardMix, float values outside [0, 1], the shared
// SoftLight pixel called as the SIMD builds call it, and the mode switch.
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ModeExamples.h"
#include "image/blend/BlendPortable.h"
#include "image/blend/ContrastModes.h"
#include "image/blend/ContrastModesKernels.h"

namespace {

using namespace ZQ::Image;
using namespace modetest;

// Each Example lists a name, a kernel, the bottom and top pixels, an opacity and the expected
// pixel. The first pair traces the split at mid grey. Overlay with bottom 127 multiplies:
// 2·127·200/255 ≈ 199.2, stored 199. Bottom 128 screens: 255 − 2·127·55/255 ≈ 200.2, stored 200.
// Hard light splits on the top instead, so the same numbers hold with the two pixels exchanged.
TEST(BlendContrastModes, WorkedExamples) {
    // Linear light traces as bottom + 2·top − 255: 200 + 60 − 255 = 5 and 50 + 440 − 255 = 235,
    // while 50 + 60 − 255 and 200 + 440 − 255 fall outside and store 0 and 255. Pin light with top
    // 30 takes min(200, 60) = 60, and with top 220 takes max(50, 185) = 185. With tops 100 and 130
    // the bottoms 20 and 250 win, so they are kept.
    const Example<uint8_t> eight[] = {
        {"overlay 127 multiplies, 128 screens", blendOverlay<uint8_t>, {127, 128, 30, 255}, {200, 200, 200, 255}, 1,
         {199, 200, 47, 255}},
        {"hard light 127 multiplies, 128 screens", blendHardLight<uint8_t>, {200, 200, 200, 255},
         {127, 128, 30, 255}, 1, {199, 200, 47, 255}},
        {"overlay half alphas, op 0.5", blendOverlay<uint8_t>, {100, 200, 30, 128}, {200, 60, 250, 128}, 0.5f,
         {131, 166, 80, 160}},
        {"linear light unlimited", blendLinearLight<uint8_t>, {200, 50, 100, 255}, {30, 220, 127, 255}, 1,
         {5, 235, 99, 255}},
        {"linear light limited at 0 and 1", blendLinearLight<uint8_t>, {50, 200, 0, 255}, {30, 220, 0, 255}, 1,
         {0, 255, 0, 255}},
        {"vivid light tops 127, 128, 129 over 100", blendVividLight<uint8_t>, {100, 100, 100, 255},
         {127, 128, 129, 255}, 1, {99, 100, 101, 255}},
        {"vivid light black top", blendVividLight<uint8_t>, {255, 0, 128, 255}, {0, 0, 0, 255}, 1, {0, 0, 0, 255}},
        {"vivid light white top", blendVividLight<uint8_t>, {0, 255, 128, 255}, {255, 255, 255, 255}, 1,
         {255, 255, 255, 255}},
        {"vivid light half alphas, op 0.5", blendVividLight<uint8_t>, {100, 200, 30, 128}, {200, 60, 250, 128}, 0.5f,
         {146, 160, 119, 160}},
        {"pin light", blendPinLight<uint8_t>, {200, 50, 100, 255}, {30, 220, 128, 255}, 1, {60, 185, 100, 255}},
        {"pin light keeps the bottom", blendPinLight<uint8_t>, {20, 250, 0, 255}, {100, 130, 0, 255}, 1,
         {20, 250, 0, 255}},
        {"hard mix", blendHardMix<uint8_t>, {200, 50, 100, 128}, {60, 210, 0, 200}, 0.5f, {176, 153, 44, 178}},
        {"soft light white over transparent", blendSoftLight<uint8_t>, {10, 200, 90, 0}, {255, 255, 255, 255}, 1,
         {180, 180, 180, 255}},
        {"soft light black over transparent", blendSoftLight<uint8_t>, {10, 200, 90, 0}, {0, 0, 0, 255}, 1,
         {64, 64, 64, 255}},
        {"soft light grey 127", blendSoftLight<uint8_t>, {10, 200, 90, 255}, {127, 127, 127, 255}, 1,
         {10, 200, 90, 255}},
        {"soft light grey 128", blendSoftLight<uint8_t>, {10, 200, 90, 255}, {128, 128, 128, 255}, 1,
         {10, 200, 90, 255}},
        {"soft light half bottom alpha", blendSoftLight<uint8_t>, {10, 200, 90, 128}, {255, 0, 128, 200}, 0.75f,
         {100, 130, 104, 203}},
    };
    expectExamples(eight);

    // At 16 bits the split sits between 32767 and 32768. The overlay multiply 2·32767·50000/65535
    // ≈ 49999.2 stores 49999, and the screen from 32768 stores 50000.
    const Example<uint16_t> sixteen[] = {
        {"overlay 32767 multiplies, 32768 screens", blendOverlay<uint16_t>, {32767, 32768, 8000, 65535},
         {50000, 50000, 50000, 65535}, 1, {49999, 50000, 12207, 65535}},
        {"hard light 32767 multiplies, 32768 screens", blendHardLight<uint16_t>, {50000, 50000, 50000, 65535},
         {32767, 32768, 8000, 65535}, 1, {49999, 50000, 12207, 65535}},
        {"soft light white over transparent", blendSoftLight<uint16_t>, {10, 60000, 90, 0},
         {65535, 65535, 65535, 65535}, 1, {46340, 46340, 46340, 65535}},
        {"soft light black over transparent", blendSoftLight<uint16_t>, {10, 60000, 90, 0}, {0, 0, 0, 65535}, 1,
         {16384, 16384, 16384, 65535}},
        {"soft light half bottom alpha", blendSoftLight<uint16_t>, {2570, 51400, 23130, 32896},
         {65535, 0, 32896, 51400}, 0.75f, {25807, 33397, 26725, 52095}},
    };
    expectExamples(sixteen);

    // Float results are not limited. Vivid light doubles the top −0.2 to −0.4, which is at or
    // below 0, so it burns to itself. The top 1.3 gives 1.6, at or above 1, so it dodges to
    // itself. Linear light gives 1.5 + 0.8 − 1 = 1.3 and −0.5 + 1.2 − 1 = −0.3. White over a
    // bottom of 0.25 gives 0.5.
    const Example<float> floats[] = {
        {"vivid light top -0.2", blendVividLight<float>, {0, 1, 0.5f, 1}, {-0.2f, -0.2f, -0.2f, 1}, 1,
         {-0.4f, -0.4f, -0.4f, 1}},
        {"vivid light top 1.3", blendVividLight<float>, {0, 1, 0.5f, 1}, {1.3f, 1.3f, 1.3f, 1}, 1,
         {1.6f, 1.6f, 1.6f, 1}},
        {"linear light not limited", blendLinearLight<float>, {1.5f, -0.5f, 0, 1}, {0.4f, 0.6f, 0, 1}, 1,
         {1.3f, -0.3f, 0, 1}},
        {"soft light at V 0.25", blendSoftLight<float>, {0.25f, 0.25f, 0.25f, 1}, {1, 1, 1, 1}, 1,
         {0.5f, 0.5f, 0.5f, 1}},
    };
    expectExamples(floats);
}

// Neither guarded quotient may be 0/0 or x/0: a doubled top at or below 0
// burns to itself, one at or above 1 dodges to itself.
TEST(BlendContrastModes, VividLightAndHardMixGuards) {
    // Bottom 255 under a black top sums to 255 but still stores 0. White over black sums to 255
    // and stores 255. Bottom 128 under top 0 stays black.
    const Example<uint8_t> eight[] = {
        {"hard mix black top over white, white top over black", blendHardMix<uint8_t>, {255, 0, 128, 255},
         {0, 255, 0, 255}, 1, {0, 255, 0, 255}},
    };
    expectExamples(eight);

    const Example<uint16_t> sixteen[] = {
        {"vivid light black and white tops", blendVividLight<uint16_t>, {65535, 0, 30000, 65535},
         {0, 65535, 0, 65535}, 1, {0, 65535, 0, 65535}},
        {"hard mix black and white tops", blendHardMix<uint16_t>, {65535, 0, 30000, 65535}, {0, 65535, 0, 65535}, 1,
         {0, 65535, 0, 65535}},
    };
    expectExamples(sixteen);

    // At 0.5 the float hard mix goes white, since 0.5 + 0.5 reaches 1. In the next case the raw
    // vivid quotients with denominators near 0 lie far outside [0, 1], yet the expected values
    // stay at 0 and 1.
    const Example<float> floats[] = {
        {"vivid light tops 0, 1 and 0.5", blendVividLight<float>, {1, 0, 0.5f, 1}, {0, 1, 0.5f, 1}, 1,
         {0, 1, 0.5f, 1}},
        {"vivid light tops just inside the guards", blendVividLight<float>, {0.5f, 1, 0.25f, 1},
         {1e-30f, 1e-30f, 0.999f, 1}, 1, {0, 1, 1, 1}},
        {"hard mix tops 0, 1 and 0.5", blendHardMix<float>, {1, 0, 0.5f, 1}, {0, 1, 0.5f, 1}, 1, {0, 1, 1, 1}},
        {"hard mix tops outside [0, 1]", blendHardMix<float>, {1, 0, 0.5f, 1}, {-0.2f, 1.3f, -0.2f, 1}, 1,
         {0, 1, 0, 1}},
    };
    expectExamples(floats);
}

// With opaque inputs at op 1 a channel is white exactly when bottom + top
// reaches 255, except under a black top.
TEST(BlendContrastModes, HardMixThresholdAtEightBits) {
    // Every pair of bottom b and top t from 0 to 255 becomes one opaque pixel, giving 65536 pixels
    // on a single row.
    std::vector<uint8_t> bottom, top;
    for (int b = 0; b < 256; ++b)
        for (int t = 0; t < 256; ++t) {
            // Channel 0 holds (b, t), channel 1 holds the swapped pair (t, b), and channel 2 pairs
            // 255 − b with t, which lands exactly on the threshold whenever t equals b.
            bottom.insert(bottom.end(), {uint8_t(b), uint8_t(t), uint8_t(255 - b), 255});
            top.insert(top.end(), {uint8_t(t), uint8_t(b), uint8_t(t), 255});
        }
    // One row whose width is the pixel count, so the whole sweep is a single kernel call.
    const Rect row{0, 0, int32_t(bottom.size() / 4), 1};
    // One byte per channel and only one row, so the stride is the buffer size itself.
    const int64_t rowBytes = int64_t(bottom.size());
    std::vector<uint8_t> out(bottom.size());
    NoProgress progress;
    // The arguments run in this order: output view, bottom accessor, top accessor, the area to
    // blend, opacity and progress.
    blendHardMix<uint8_t>(ImageView{row, out.data(), rowBytes}, SourceAccessor{ImageView{row, bottom.data(), rowBytes}},
                          SourceAccessor{ImageView{row, top.data(), rowBytes}}, row, BlendOp{1}, progress);
    for (size_t i = 0; i < out.size(); ++i) {
        // Alpha is skipped, since the threshold rule is stated for colour channels only.
        if (i % 4 == 3) continue;
        const int b = bottom[i], t = top[i];
        // For example, b = 128 and t = 127 sum to 255 and give white. b = 255 and t = 0 also sum
        // to 255 but give black because the top is black.
        const int want = t != 0 && b + t >= 255 ? 255 : 0;
        ASSERT_EQ(int(out[i]), want) << "bottom " << b << ", top " << t;
    }
}

// Overlay screens the bottom 1.5 to 1 − 2·(−0.5)·0.5 = 1.5. It multiplies −0.5 to −0.5, and
// multiplies 0.25 under top 2 to exactly 1. Pin light takes max(−1, 2) = 2 and min(0.5, −0.5) =
// −0.5. Under op 2 the top alpha becomes 2, and the union 0.5 + 2 − 0.5·2 gives the kept alpha
// 1.5.
TEST(BlendContrastModes, FloatOutsideTheUnitRange) {
    const Example<float> floats[] = {
        {"overlay", blendOverlay<float>, {1.5f, -0.5f, 0.25f, 1}, {0.5f, 0.5f, 2, 1}, 1, {1.5f, -0.5f, 1, 1}},
        {"hard light", blendHardLight<float>, {0.5f, 0.5f, 2, 1}, {1.5f, -0.5f, 0.25f, 1}, 1, {1.5f, -0.5f, 1, 1}},
        {"pin light", blendPinLight<float>, {2, -1, 0.5f, 1}, {0.25f, 1.5f, -0.25f, 1}, 1, {0.5f, 2, -0.5f, 1}},
        {"soft light V below 0 takes the polynomial", blendSoftLight<float>, {-1, 2, 0.5f, 1}, {1, 0, 0.75f, 1}, 1,
         {-32, 4, 0.603553414f, 1}},
        {"soft light alpha above 1 kept", blendSoftLight<float>, {0.2f, 0.6f, 0.9f, 0.5f}, {0.8f, 0.1f, 0.5f, 1}, 2,
         {0.593286395f, 0.269333303f, 0.633333325f, 1.5f}},
    };
    expectExamples(floats);
}

// Both forms of the doubled multiply and screen meet at 0.5, but round apart:
// a float 0.5 must take the screen.
TEST(BlendContrastModes, FloatHalfTakesTheScreenBranch) {
    // Kernel& binds straight to the kernel function, so each row names its kernel as the other
    // tables do.
    struct Case {
        const char* name;
        Kernel& kernel;
        Pixel<float> bottom, top, want;
    };
    // The multiply 2·0.5·0.1 is exactly 0.1f. The expected 0.100000024f is only what 1 − 2·0.5·0.9
    // rounds to, so these values tell which branch a bottom or top of exactly 0.5 took.
    const Case cases[] = {
        {"overlay", blendOverlay<float>, {0.5f, 0.5f, 0.5f, 1}, {0.1f, 0.15f, 0.35f, 1},
         {0.100000024f, 0.149999976f, 0.350000024f, 1}},
        {"hard light", blendHardLight<float>, {0.1f, 0.15f, 0.35f, 1}, {0.5f, 0.5f, 0.5f, 1},
         {0.100000024f, 0.149999976f, 0.350000024f, 1}},
    };
    // The comparison is exact, so a difference of one float step fails.
    for (const Case& c : cases) EXPECT_EQ(blendOne(c.kernel, c.bottom, c.top, 1), c.want) << c.name;
}

// Over a transparent bottom an opaque top at op 1 comes out unchanged in the
// value modes, but soft-lights mid grey; with no alpha at all every mode
// keeps the bottom colour.
TEST(BlendContrastModes, TransparentBottom) {
    // Soft light is left out here because it does not return the top unchanged over a transparent
    // bottom.
    Kernel* const valueModes[] = {blendOverlay<uint8_t>,     blendHardLight<uint8_t>, blendLinearLight<uint8_t>,
                                  blendVividLight<uint8_t>,  blendPinLight<uint8_t>,  blendHardMix<uint8_t>};
    Kernel* const valueModes16[] = {blendOverlay<uint16_t>,    blendHardLight<uint16_t>, blendLinearLight<uint16_t>,
                                    blendVividLight<uint16_t>, blendPinLight<uint16_t>,  blendHardMix<uint16_t>};
    for (size_t m = 0; m < std::size(valueModes); ++m) {
        // The whole output, alpha included, must equal the top pixel.
        EXPECT_EQ(blendOne<uint8_t>(*valueModes[m], {10, 200, 90, 0}, {30, 128, 250, 255}, 1),
                  (Pixel<uint8_t>{30, 128, 250, 255}))
            << "8-bit mode " << m;
        EXPECT_EQ(blendOne<uint16_t>(*valueModes16[m], {10, 60000, 90, 0}, {300, 32768, 65000, 65535}, 1),
                  (Pixel<uint16_t>{300, 32768, 65000, 65535}))
            << "16-bit mode " << m;
    }

    Kernel* const all8[] = {blendOverlay<uint8_t>,    blendSoftLight<uint8_t>, blendHardLight<uint8_t>,
                            blendLinearLight<uint8_t>, blendVividLight<uint8_t>, blendPinLight<uint8_t>,
                            blendHardMix<uint8_t>};
    Kernel* const all16[] = {blendOverlay<uint16_t>,    blendSoftLight<uint16_t>, blendHardLight<uint16_t>,
                             blendLinearLight<uint16_t>, blendVividLight<uint16_t>, blendPinLight<uint16_t>,
                             blendHardMix<uint16_t>};
    Kernel* const allFloat[] = {blendOverlay<float>,    blendSoftLight<float>, blendHardLight<float>,
                                blendLinearLight<float>, blendVividLight<float>, blendPinLight<float>,
                                blendHardMix<float>};
    // Both settings leave the top no effective alpha: op 1 with top alpha 0, and op 0 with an
    // opaque top.
    for (size_t m = 0; m < std::size(all8); ++m) {
        for (const float op : {1.0f, 0.0f}) {
            // Top alpha 255 goes with op 0 and 0 with op 1, so neither factor alone is zero in
            // both runs.
            const uint8_t topAlpha = op == 0 ? 255 : 0;
            EXPECT_EQ(blendOne<uint8_t>(*all8[m], {10, 200, 91, 0}, {30, 128, 250, topAlpha}, op),
                      (Pixel<uint8_t>{10, 200, 91, 0}))
                << "8-bit mode " << m << ", op " << op;
            // Multiplying by 257 maps 255 to 65535 and 0 to 0.
            EXPECT_EQ(blendOne<uint16_t>(*all16[m], {10, 60001, 91, 0}, {300, 32768, 65000, uint16_t(topAlpha * 257)},
                                         op),
                      (Pixel<uint16_t>{10, 60001, 91, 0}))
                << "16-bit mode " << m << ", op " << op;
            // The bottom colour here lies outside [0, 1], and it must pass through untouched.
            EXPECT_EQ(blendOne<float>(*allFloat[m], {-0.5f, 0.3f, 1.7f, 0}, {0.2f, 0.9f, 0.4f, topAlpha / 255.0f}, op),
                      (Pixel<float>{-0.5f, 0.3f, 1.7f, 0}))
                << "float mode " << m << ", op " << op;
        }
    }
}

// ---- softLightPixel as the SIMD builds call it: by address, packed result.

uint32_t packed8(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }
// Successive channels go into 16-bit fields from the lowest up. The parameters are 64-bit so the
// shift by 48 stays within the type. packed8 does the same with 8-bit fields in 32 bits.
uint64_t packed16(uint64_t r, uint64_t g, uint64_t b, uint64_t a) { return r | g << 16 | b << 32 | a << 48; }

// Two pixels placed one byte past an aligned address, as host rows may place them.
template <class T>
struct Misaligned {
    // One spare byte, then the bottom and top pixels back to back. With the start aligned to 16,
    // both pixel pointers are off by one from any multiple of sizeof(T) above 1.
    alignas(16) unsigned char bytes[1 + 2 * 4 * sizeof(T)];
    Misaligned(const std::array<T, 4>& bottom, const std::array<T, 4>& top) {
        // memcpy writes the channels byte by byte, with no typed store at the odd address.
        std::memcpy(bytes + 1, bottom.data(), sizeof bottom);
        std::memcpy(bytes + 1 + sizeof bottom, top.data(), sizeof top);
    }
    const T* bottom() const { return reinterpret_cast<const T*>(bytes + 1); }
    // The top begins one whole pixel, 4·sizeof(T) bytes, after the bottom.
    const T* top() const { return reinterpret_cast<const T*>(bytes + 1 + 4 * sizeof(T)); }
};

// Bottoms chosen so that V falls below 0.25 (the polynomial), at 0.5 and just
// above 0.25 (the root); white tops show D itself, the others the lower branch.
TEST(BlendContrastModes, SoftLightPixelAtEachDepth) {
    const uint8_t bottom8[4] = {26, 128, 64, 255};
    const uint8_t white8[4] = {255, 255, 255, 255};
    const uint8_t dark8[4] = {0, 64, 100, 255};
    // With a white top, soft light yields D itself, and D(0.5) = √0.5. Against a darker top the
    // lower branch b − (1 − 2t)·b·(1 − b) applies.
    EXPECT_EQ(softLightPixel(bottom8, white8, 1), packed8(77, 181, 128, 255));
    EXPECT_EQ(softLightPixel(bottom8, dark8, 1), packed8(3, 96, 54, 255));

    const Misaligned<uint16_t> white16({6554, 32768, 16448, 65535}, {65535, 65535, 65535, 65535});
    EXPECT_EQ(softLightPixel(white16.bottom(), white16.top(), 1), packed16(19399, 46341, 32832, 65535));
    const Misaligned<uint16_t> dark16({6554, 32768, 16448, 65535}, {0, 16384, 25700, 65535});
    EXPECT_EQ(softLightPixel(dark16.bottom(), dark16.top(), 1), packed16(655, 24576, 13791, 65535));

    // Float traces: D(0.1) = ((16·0.1 − 12)·0.1 + 4)·0.1 = 0.296. D(0.25) = 0.5 from both forms.
    const Misaligned<float> whiteF({0.1f, 0.5f, 0.25f, 1}, {1, 1, 1, 1});
    // At float depth the result comes back as separate fields, not as a packed word.
    const FloatPixel d = softLightPixel(whiteF.bottom(), whiteF.top(), 1);
    EXPECT_EQ((Pixel<float>{d.r, d.g, d.b, d.a}), (Pixel<float>{0.295999974f, 0.707106769f, 0.5f, 1}));
    // Lower branch: 0.1 − 0.1·0.9 = 0.01, 0.5 − 0.5·0.5·0.5 = 0.375, and 0.25 − 0.2·0.25·0.75 =
    // 0.2125.
    const Misaligned<float> darkF({0.1f, 0.5f, 0.25f, 1}, {0, 0.25f, 0.4f, 1});
    const FloatPixel x = softLightPixel(darkF.bottom(), darkF.top(), 1);
    EXPECT_EQ((Pixel<float>{x.r, x.g, x.b, x.a}), (Pixel<float>{0.0100000054f, 0.375f, 0.212500006f, 1}));
}

// The opacity is not limited, so results beyond either end of the channel
// must saturate rather than wrap, and a NaN opacity stores 0.
TEST(BlendContrastModes, SoftLightPixelSaturates) {
    struct Case8 {
        std::array<uint8_t, 4> bottom, top;
        float op;
        uint32_t want;
    };
    // Op 4 pushes the opaque bottom's channels past 255 and below 0, and they must store the ends.
    // With bottom alpha 128 the colour stays inside the range while alpha still stores 255. A NaN
    // opacity makes the whole packed word 0, alpha included.
    const Case8 eight[] = {
        {{200, 10, 128, 255}, {255, 0, 128, 255}, 4, packed8(255, 0, 129, 255)},
        {{200, 10, 128, 128}, {255, 0, 128, 255}, 4, packed8(207, 23, 128, 255)},
        {{200, 10, 128, 128}, {255, 0, 128, 255}, std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case8& c : eight)
        EXPECT_EQ(softLightPixel(c.bottom.data(), c.top.data(), c.op), c.want) << "8-bit op " << c.op;

    struct Case16 {
        std::array<uint16_t, 4> bottom, top;
        float op;
        uint64_t want;
    };
    // The 16-bit cases repeat the first two 8-bit ones with each 8-bit value times 257, so the
    // saturation of a 16-bit field is checked the same way.
    const Case16 sixteen[] = {
        {{51400, 2570, 32896, 65535}, {65535, 0, 32896, 65535}, 4, packed16(65535, 0, 33108, 65535)},
        {{51400, 2570, 32896, 32896}, {65535, 0, 32896, 65535}, 4, packed16(53227, 6037, 32879, 65535)},
    };
    for (const Case16& c : sixteen)
        EXPECT_EQ(softLightPixel(c.bottom.data(), c.top.data(), c.op), c.want) << "16-bit op " << c.op;
}

// Each contrast mode's number reaches its own kernel at every depth; the
// pixel is one on which all seven kernels differ.
template <class T>
void expectSwitchReachesKernels(const Pixel<T>& bottom, const Pixel<T>& top) {
    // The seven contrast modes paired with the kernels the switch must reach.
    const std::pair<BlendMode, Kernel*> modes[] = {
        {BlendMode::Overlay, blendOverlay<T>},         {BlendMode::SoftLight, blendSoftLight<T>},
        {BlendMode::HardLight, blendHardLight<T>},     {BlendMode::LinearLight, blendLinearLight<T>},
        {BlendMode::VividLight, blendVividLight<T>},   {BlendMode::PinLight, blendPinLight<T>},
        {BlendMode::HardMix, blendHardMix<T>},
    };
    std::vector<Pixel<T>> seen;
    for (const auto& [mode, kernel] : modes) {
        // At op 0.8 with partial alphas, every branch of each kernel's compositing plays a part.
        const Pixel<T> direct = blendOne(*kernel, bottom, top, 0.8f);
        // Without this the pixel might not tell two kernels apart, and a switch that sent one mode
        // to another kernel would still pass.
        for (const Pixel<T>& other : seen) ASSERT_NE(direct, other) << "mode " << int(mode) << " not told apart";
        seen.push_back(direct);

        // Local copies give the one-pixel views storage of their own; out starts zeroed.
        Pixel<T> b = bottom, t = top, out{};
        const Rect one{0, 0, 1, 1};
        NoProgress progress;
        // A stride of one pixel suits the single-pixel rectangle.
        blendPortable<T>(mode, ImageView{one, out.data(), sizeof out}, SourceAccessor{ImageView{one, b.data(), sizeof b}},
                         SourceAccessor{ImageView{one, t.data(), sizeof t}}, one, BlendOp{0.8f}, progress);
        EXPECT_EQ(out, direct) << "mode " << int(mode) << " at " << sizeof(T) * 8 << " bits";
    }
}

// Each depth gets its own pixel, with the integer ones scaled from the 8-bit pattern.
TEST(BlendContrastModes, ModeSwitchReachesEachKernel) {
    expectSwitchReachesKernels<uint8_t>({100, 200, 30, 200}, {200, 60, 250, 180});
    expectSwitchReachesKernels<uint16_t>({25700, 51400, 7710, 51400}, {51400, 15420, 64250, 46260});
    expectSwitchReachesKernels<float>({0.4f, 0.8f, 0.1f, 0.8f}, {0.8f, 0.25f, 0.98f, 0.7f});
}

}  // namespace

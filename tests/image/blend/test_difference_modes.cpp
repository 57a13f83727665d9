// Difference, DifferencePremultiplied and Exclusion: worked pixels at each
// depth, the blend values of whole channel ranges, the premultiplied mode's
// own alpha order and empty-alpha cases, float values outside [0, 1], the
// mode switch and blending in place.
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "BlendTestSupport.h"
#include "InPlaceCheck.h"
#include "ModeExamples.h"
#include "image/blend/DifferenceModes.h"

namespace {

using namespace ZQ::Image;
using namespace modetest;

// Each Example row names a kernel and gives a bottom pixel, a top pixel, an opacity and the output
// expected from them, and expectExamples runs every row. At alpha 255 and op 1 the rows show the
// raw blend value, so Difference and DifferencePremultiplied agree there (150, 0, 150). The
// half-alpha rows show the two modes giving different results for the same input: 133 against 100
// in red.
TEST(BlendDifferenceModes, WorkedExamples) {
    // Exclusion values agree with b + t − 2bt/W: 200 and 50 give 250 − 78.4 ≈ 172, and 128 with
    // 128 gives 256 − 128.5 ≈ 127, one below grey. For difference at half alphas, Aout is 128 +
    // 128 − 128·128/255 ≈ 192, and red is (0.25·200 + 0.25·50 + 0.252·150)/0.753 ≈ 133.
    const Example<uint8_t> eight[] = {
        {"difference", blendDifference<uint8_t>, {200, 100, 50, 255}, {50, 100, 200, 255}, 1, {150, 0, 150, 255}},
        {"premultiplied difference", blendDifferencePremultiplied<uint8_t>, {200, 100, 50, 255}, {50, 100, 200, 255},
         1, {150, 0, 150, 255}},
        {"exclusion", blendExclusion<uint8_t>, {200, 100, 50, 255}, {50, 100, 200, 255}, 1, {172, 122, 172, 255}},
        {"exclusion of 128 with 128", blendExclusion<uint8_t>, {128, 128, 128, 255}, {128, 128, 128, 255}, 1,
         {127, 127, 127, 255}},
        {"premultiplied difference, half alphas", blendDifferencePremultiplied<uint8_t>, {200, 100, 50, 128},
         {50, 100, 200, 128}, 1, {100, 0, 100, 192}},
        {"difference, half alphas", blendDifference<uint8_t>, {200, 100, 50, 128}, {50, 100, 200, 128}, 1,
         {133, 66, 133, 192}},
        {"premultiplied difference, half bottom", blendDifferencePremultiplied<uint8_t>, {200, 100, 50, 128},
         {50, 100, 200, 255}, 1, {50, 50, 175, 255}},
        // (At/W)·op and (At·op)/W round this pixel one unit apart.
        {"premultiplied difference, divide then scale", blendDifferencePremultiplied<uint8_t>, {75, 75, 75, 15},
         {99, 99, 99, 67}, 0.3f, {26, 26, 26, 34}},
        {"premultiplied difference, both alphas 0", blendDifferencePremultiplied<uint8_t>, {10, 20, 30, 0},
         {200, 100, 50, 0}, 1, {0, 0, 0, 0}},
        {"premultiplied difference, op 0 over empty", blendDifferencePremultiplied<uint8_t>, {10, 20, 30, 0},
         {200, 100, 50, 255}, 0, {0, 0, 0, 0}},
        {"difference keeps the bottom without alpha", blendDifference<uint8_t>, {10, 20, 30, 0}, {200, 100, 50, 0}, 1,
         {10, 20, 30, 0}},
        {"exclusion keeps the bottom without alpha", blendExclusion<uint8_t>, {10, 20, 30, 0}, {200, 100, 50, 255},
         0, {10, 20, 30, 0}},
    };
    // The empty-alpha rows tell the modes apart. With nothing to show, the premultiplied mode
    // writes an all-zero pixel, while Difference and Exclusion return the bottom pixel untouched,
    // colour included.
    expectExamples(eight);

    // The 16-bit rows are the 8-bit values times 257 (200·257 = 51400), so the same difference of
    // 150 comes back as 38550.
    const Example<uint16_t> sixteen[] = {
        {"difference", blendDifference<uint16_t>, {51400, 25700, 12850, 65535}, {12850, 25700, 51400, 65535}, 1,
         {38550, 0, 38550, 65535}},
        {"premultiplied difference", blendDifferencePremultiplied<uint16_t>, {51400, 25700, 12850, 65535},
         {12850, 25700, 51400, 65535}, 1, {38550, 0, 38550, 65535}},
        {"premultiplied difference, both alphas 0", blendDifferencePremultiplied<uint16_t>, {1000, 2000, 3000, 0},
         {4000, 5000, 6000, 0}, 1, {0, 0, 0, 0}},
    };
    expectExamples(sixteen);

    // Float channels may lie outside [0, 1] and are not clamped. The difference of 2 and −0.5 is
    // 2.5, and the exclusion of 2 with 2 is 2 + 2 − 2·2·2 = −4.
    const Example<float> floats[] = {
        {"difference, not limited", blendDifference<float>, {2, 0.25f, -1, 1}, {-0.5f, 0.75f, -1, 1}, 1,
         {2.5f, 0.5f, 0, 1}},
        {"exclusion, not limited", blendExclusion<float>, {2, 0.5f, -1, 1}, {2, 0.5f, 0.5f, 1}, 1,
         {-4, 0.5f, 0.5f, 1}},
        {"premultiplied difference", blendDifferencePremultiplied<float>, {0.5f, 0.25f, 1, 0.5f}, {1, 0.5f, 0, 1},
         0.5f, {1.0f / 3, 1.0f / 6, 2.0f / 3, 0.75f}},
        // Aout = (3 + 2) - 6 = -1: no reciprocal, so the weighted differences stay positive.
        {"premultiplied difference, negative Aout", blendDifferencePremultiplied<float>, {0.5f, 1, 0, 3},
         {0.25f, 2, 1, 2}, 1, {1, 1, 2, -1}},
    };
    expectExamples(floats);
}

// Runs a kernel over one row of bottom.size()/4 pixels and returns a new zero-filled buffer that
// the kernel writes into. Bottom and top must be the same length, because both source views and
// the output share one Rect and one byte stride.
template <class T>
std::vector<T> blendRow(Kernel& kernel, std::vector<T>& bottom, std::vector<T>& top, float op) {
    const Rect row{0, 0, int32_t(bottom.size() / 4), 1};
    const int64_t rowBytes = int64_t(bottom.size() * sizeof(T));
    // The output is its own buffer, so this helper never blends in place; InPlaceOverEitherInput
    // covers that case.
    std::vector<T> out(bottom.size());
    NoProgress progress;
    // The same Rect serves as the output bounds, as the bounds of both sources and as the area to
    // blend.
    kernel(ImageView{row, out.data(), rowBytes}, SourceAccessor{ImageView{row, bottom.data(), rowBytes}},
           SourceAccessor{ImageView{row, top.data(), rowBytes}}, row, BlendOp{op}, progress);
    return out;
}

// Opaque pixels at op 1 show the blend value itself: Difference is |b - t|
// for every pair; Difference and Exclusion give b under black, W - b under white.
template <class T>
void expectWholeRangeBlendValues(const std::vector<std::pair<uint32_t, uint32_t>>& pairs) {
    SCOPED_TRACE(::testing::Message() << sizeof(T) * 8 << " bits");
    const int32_t W = int32_t(Channel<T>::white);
    std::vector<T> bottom, top;
    // Each pair makes one opaque pixel that carries three checks. Channel 0 blends b with t, and
    // channel 1 blends the same pair swapped, so Difference must be symmetric. Channel 2 pairs b
    // with W − b.
    for (auto [b, t] : pairs) {
        bottom.insert(bottom.end(), {T(b), T(t), T(b), T(W)});
        top.insert(top.end(), {T(t), T(b), T(W - b), T(W)});
    }
    const std::vector<T> difference = blendRow<T>(blendDifference<T>, bottom, top, 1);
    // Every colour channel must equal |bottom − top|, and alpha is skipped. ASSERT stops at the
    // first mismatch, so 65536 pairs cannot flood the log.
    for (size_t i = 0; i < bottom.size(); ++i) {
        if (i % 4 == 3) continue;
        ASSERT_EQ(int32_t(difference[i]), std::abs(int32_t(bottom[i]) - int32_t(top[i])))
            << "difference of " << +bottom[i] << " and " << +top[i];
    }

    // This row holds every value from 0 to W once as an opaque grey, set against an all-black and
    // an all-white opaque top. At 16 bits that makes 65536 pixels.
    std::vector<T> b, black, white;
    for (int32_t v = 0; v <= W; ++v) {
        b.insert(b.end(), {T(v), T(v), T(v), T(W)});
        black.insert(black.end(), {0, 0, 0, T(W)});
        white.insert(white.end(), {T(W), T(W), T(W), T(W)});
    }
    // Exclusion gives b + 0 − 0 = b under black and b + W − 2b = W − b under white, the same
    // results as Difference, so one loop checks both kernels.
    for (Kernel* kernel : {&blendDifference<T>, &blendExclusion<T>}) {
        const std::vector<T> underBlack = blendRow<T>(*kernel, b, black, 1);
        const std::vector<T> underWhite = blendRow<T>(*kernel, b, white, 1);
        for (size_t i = 0; i < b.size(); ++i) {
            if (i % 4 == 3) continue;
            ASSERT_EQ(int32_t(underBlack[i]), int32_t(b[i])) << "under black";
            ASSERT_EQ(int32_t(underWhite[i]), W - int32_t(b[i])) << "under white";
        }
    }
}

TEST(BlendDifferenceModes, OpaqueBlendValuesOverWholeRanges) {
    // Every 8-bit pair, 65536 in all.
    std::vector<std::pair<uint32_t, uint32_t>> eight;
    for (uint32_t b = 0; b < 256; ++b)
        for (uint32_t t = 0; t < 256; ++t) eight.emplace_back(b, t);
    expectWholeRangeBlendValues<uint8_t>(eight);

    // At 16 bits the extreme and mid-range pairs come first, then 200000 pairs from a fixed seed
    // so that a failure repeats.
    std::vector<std::pair<uint32_t, uint32_t>> sixteen = {{0, 65535}, {65535, 0}, {32768, 32767}, {1, 65534}};
    std::mt19937 rng(21);
    for (int i = 0; i < 200000; ++i) sixteen.emplace_back(rng() % 65536, rng() % 65536);
    expectWholeRangeBlendValues<uint16_t>(sixteen);
}

// At 8 bits exactly: op 0 leaves every bottom pixel with alpha 1 to 255 as
// it is, and over an empty bottom at op 1 every top pixel with alpha 1 to
// 255 comes out as it is (its alpha being At').
TEST(BlendDifferenceModes, PremultipliedDifferenceKeepsEitherPixelAlone) {
    std::vector<uint8_t> pixels, other;
    std::mt19937 rng(22);
    // 255 alphas times 256 colours give 65280 pixels. The factor c·7 wraps at 256, which spreads
    // the third channel. The buffer other is random noise of the same size, alpha included.
    for (uint32_t a = 1; a < 256; ++a)
        for (uint32_t c = 0; c < 256; ++c) {
            pixels.insert(pixels.end(), {uint8_t(c), uint8_t(255 - c), uint8_t(c * 7), uint8_t(a)});
            other.insert(other.end(), {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng())});
        }
    // At op 0 the noisy top must leave every bottom pixel unchanged, byte for byte.
    EXPECT_EQ(blendRow<uint8_t>(blendDifferencePremultiplied<uint8_t>, pixels, other, 0), pixels) << "op 0";

    std::vector<uint8_t> empty = other;
    // Every fourth byte from index 3 is alpha, so this loop empties every pixel of the noise copy.
    // That copy then serves as the bottom, and the pixels must come back exactly as the top.
    for (size_t i = 3; i < empty.size(); i += 4) empty[i] = 0;
    EXPECT_EQ(blendRow<uint8_t>(blendDifferencePremultiplied<uint8_t>, empty, pixels, 1), pixels)
        << "over an empty bottom";
}

TEST(BlendDifferenceModes, ModeSwitchReachesTheKernels) {
    const blendtest::Px<uint8_t> bottom{200, 100, 50, 200}, top{90, 180, 30, 150};
    const struct {
        BlendMode mode;
        Kernel& kernel;
    } modes[] = {{BlendMode::Difference, blendDifference<uint8_t>},
                 {BlendMode::DifferencePremultiplied, blendDifferencePremultiplied<uint8_t>},
                 {BlendMode::Exclusion, blendExclusion<uint8_t>}};
    for (const auto& m : modes) {
        // The mode-taking blendOne must give the same pixel as calling the kernel directly, with
        // partial alphas and op 0.8.
        EXPECT_EQ(blendtest::blendOne<uint8_t>(m.mode, bottom, top, 0.8f),
                  blendOne<uint8_t>(m.kernel, bottom, top, 0.8f))
            << int(m.mode);
        // The NE check shows the mode switch does not route these modes to Normal: this pixel
        // gives a different result under Normal.
        EXPECT_NE(blendtest::blendOne<uint8_t>(m.mode, bottom, top, 0.8f),
                  blendtest::blendOne<uint8_t>(BlendMode::Normal, bottom, top, 0.8f))
            << int(m.mode);
    }
}

TEST(BlendDifferenceModes, InPlaceOverEitherInput) {
    // Each of the nine kernel and depth pairs runs at op 1 and at a partial op of 0.6.
    for (float op : {1.0f, 0.6f}) {
        expectInPlaceMatches<uint8_t>("difference", blendDifference<uint8_t>, op);
        expectInPlaceMatches<uint16_t>("difference", blendDifference<uint16_t>, op);
        expectInPlaceMatches<float>("difference", blendDifference<float>, op);
        expectInPlaceMatches<uint8_t>("premultiplied", blendDifferencePremultiplied<uint8_t>, op);
        expectInPlaceMatches<uint16_t>("premultiplied", blendDifferencePremultiplied<uint16_t>, op);
        expectInPlaceMatches<float>("premultiplied", blendDifferencePremultiplied<float>, op);
        expectInPlaceMatches<uint8_t>("exclusion", blendExclusion<uint8_t>, op);
        expectInPlaceMatches<uint16_t>("exclusion", blendExclusion<uint16_t>, op);
        expectInPlaceMatches<float>("exclusion", blendExclusion<float>, op);
    }
}

}  // namespace

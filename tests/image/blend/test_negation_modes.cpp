// Negation and Phoenix: worked pixels at each depth, the exact blend values
// of opaque integer pixels, float values outside [0, 1], the mode switch and
// blending in place.
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "BlendTestSupport.h"
#include "InPlaceCheck.h"
#include "ModeExamples.h"
#include "image/blend/NegationModes.h"

namespace {

using namespace ZQ::Image;
using namespace modetest;

// Negation agrees with W − |W − b − t|: 128 and 127 sum to W and give 255, while 255 and 255
// overshoot by 255 and fold back to 0. Phoenix agrees with W − |b − t|, so equal values give white
// and 0 against 255 gives 0.
TEST(BlendNegationModes, WorkedExamples) {
    const Example<uint8_t> eight[] = {
        {"negation 128+127, 0+0, 255+255", blendNegation<uint8_t>, {128, 0, 255, 255}, {127, 0, 255, 255}, 1,
         {255, 0, 0, 255}},
        {"phoenix 0 and 255, equal values", blendPhoenix<uint8_t>, {0, 77, 255, 255}, {255, 77, 0, 255}, 1,
         {0, 255, 0, 255}},
        {"negation over an empty bottom is the top", blendNegation<uint8_t>, {10, 20, 30, 0}, {200, 100, 50, 255}, 1,
         {200, 100, 50, 255}},
        {"phoenix over an empty bottom is the top", blendPhoenix<uint8_t>, {10, 20, 30, 0}, {200, 100, 50, 255}, 1,
         {200, 100, 50, 255}},
        {"negation, both alphas 0", blendNegation<uint8_t>, {10, 20, 30, 0}, {200, 100, 50, 0}, 1, {10, 20, 30, 0}},
        {"phoenix, op 0 over an empty bottom", blendPhoenix<uint8_t>, {10, 20, 30, 0}, {200, 100, 50, 255}, 0,
         {10, 20, 30, 0}},
    };
    // Over an empty bottom both modes return the top as it is. With both alphas 0, or at op 0, the
    // bottom pixel comes back untouched, colour included.
    expectExamples(eight);

    // The 16-bit Phoenix of 65535 and 1 is 65535 − 65534 = 1, and Negation of 32768 and 32767 sums
    // exactly to white.
    const Example<uint16_t> sixteen[] = {
        {"negation", blendNegation<uint16_t>, {32768, 0, 65535, 65535}, {32767, 0, 65535, 65535}, 1,
         {65535, 0, 0, 65535}},
        {"phoenix", blendPhoenix<uint16_t>, {0, 40000, 65535, 65535}, {65535, 40000, 1, 65535}, 1,
         {0, 65535, 1, 65535}},
        {"negation over an empty bottom is the top", blendNegation<uint16_t>, {1000, 2000, 3000, 0},
         {51400, 25700, 12850, 65535}, 1, {51400, 25700, 12850, 65535}},
        {"phoenix over an empty bottom is the top", blendPhoenix<uint16_t>, {1000, 2000, 3000, 0},
         {51400, 25700, 12850, 65535}, 1, {51400, 25700, 12850, 65535}},
        {"phoenix, both alphas 0", blendPhoenix<uint16_t>, {1000, 2000, 3000, 0}, {51400, 25700, 12850, 0}, 1,
         {1000, 2000, 3000, 0}},
    };
    expectExamples(sixteen);

    // Opaque, op 1: the output colour is the blend value itself.
    const Example<float> floats[] = {
        {"negation, not limited", blendNegation<float>, {1.5f, 0.25f, -0.5f, 1}, {1.5f, 0.5f, 0, 1}, 1,
         {-1, 0.75f, -0.5f, 1}},
        {"phoenix, not limited", blendPhoenix<float>, {2, 0.25f, -1, 1}, {0, 0.75f, 0.5f, 1}, 1, {-1, 0.5f, -0.5f, 1}},
        {"negation, alpha above 1 kept", blendNegation<float>, {0.25f, 0.5f, 0.75f, 0}, {0.5f, 0.5f, 0.5f, 1}, 2,
         {0.5f, 0.5f, 0.5f, 2}},
    };
    expectExamples(floats);
}

// Opaque integer pixels at op 1 give exactly W - |W - b - t| (Negation) and
// W - |b - t| (Phoenix): every 8-bit pair, and a spread of 16-bit pairs.
template <class T>
void expectExactBlendValues(const std::vector<std::pair<uint32_t, uint32_t>>& pairs) {
    // The inputs are built as in the Difference test: channels 0 and 1 give each pair both ways
    // round, and channel 2 pairs b with W − t. Both kernels are called directly, each into its own
    // output, from one shared pair of source accessors.
    const int32_t W = int32_t(Channel<T>::white);
    std::vector<T> bottom, top;
    for (auto [b, t] : pairs) {
        bottom.insert(bottom.end(), {T(b), T(t), T(b), T(W)});
        top.insert(top.end(), {T(t), T(b), T(W - t), T(W)});
    }
    const int32_t n = int32_t(pairs.size());
    // One row of n pixels, with the byte stride covering the whole bottom vector.
    const Rect row{0, 0, n, 1};
    const int64_t rowBytes = int64_t(bottom.size() * sizeof(T));
    std::vector<T> negation(bottom.size()), phoenix(bottom.size());
    NoProgress progress;
    const SourceAccessor b{ImageView{row, bottom.data(), rowBytes}}, t{ImageView{row, top.data(), rowBytes}};
    blendNegation<T>(ImageView{row, negation.data(), rowBytes}, b, t, row, BlendOp{1}, progress);
    blendPhoenix<T>(ImageView{row, phoenix.data(), rowBytes}, b, t, row, BlendOp{1}, progress);
    for (size_t i = 0; i < bottom.size(); ++i) {
        if (i % 4 == 3) continue;
        // Both formulas are computed in int32_t, so W − b − t can go negative before std::abs.
        const int32_t cb = bottom[i], ct = top[i];
        ASSERT_EQ(int32_t(negation[i]), W - std::abs(W - cb - ct)) << "negation of " << cb << " and " << ct;
        ASSERT_EQ(int32_t(phoenix[i]), W - std::abs(cb - ct)) << "phoenix of " << cb << " and " << ct;
    }
}

TEST(BlendNegationModes, OpaqueIntegerBlendValuesAreExact) {
    // Every 8-bit pair.
    std::vector<std::pair<uint32_t, uint32_t>> eight;
    for (uint32_t b = 0; b < 256; ++b)
        for (uint32_t t = 0; t < 256; ++t) eight.emplace_back(b, t);
    expectExactBlendValues<uint8_t>(eight);

    // At 16 bits the corners and the pairs around mid-grey come first, then 200000 pairs from a
    // fixed seed.
    std::vector<std::pair<uint32_t, uint32_t>> sixteen = {{0, 0}, {0, 65535}, {65535, 0}, {65535, 65535},
                                                          {32768, 32767}, {32767, 32767}, {1, 65534}};
    std::mt19937 rng(37);
    for (int i = 0; i < 200000; ++i) sixteen.emplace_back(rng() % 65536, rng() % 65536);
    expectExactBlendValues<uint16_t>(sixteen);
}

TEST(BlendNegationModes, ModeSwitchReachesTheKernels) {
    const blendtest::Px<uint8_t> bottom{200, 100, 50, 200}, top{90, 180, 30, 150};
    const struct {
        BlendMode mode;
        Kernel& kernel;
    } modes[] = {{BlendMode::Negation, blendNegation<uint8_t>}, {BlendMode::Phoenix, blendPhoenix<uint8_t>}};
    for (const auto& m : modes) {
        // The mode and kernel paths must give the same pixel at op 0.8 with partial alphas.
        EXPECT_EQ(blendtest::blendOne<uint8_t>(m.mode, bottom, top, 0.8f),
                  blendOne<uint8_t>(m.kernel, bottom, top, 0.8f))
            << int(m.mode);
        // The NE check shows the switch does not route either mode to Normal.
        EXPECT_NE(blendtest::blendOne<uint8_t>(m.mode, bottom, top, 0.8f),
                  blendtest::blendOne<uint8_t>(BlendMode::Normal, bottom, top, 0.8f))
            << int(m.mode);
    }
}

TEST(BlendNegationModes, InPlaceOverEitherInput) {
    // Each of the six kernel and depth pairs runs at op 1 and at 0.6.
    for (float op : {1.0f, 0.6f}) {
        expectInPlaceMatches<uint8_t>("negation", blendNegation<uint8_t>, op);
        expectInPlaceMatches<uint16_t>("negation", blendNegation<uint16_t>, op);
        expectInPlaceMatches<float>("negation", blendNegation<float>, op);
        expectInPlaceMatches<uint8_t>("phoenix", blendPhoenix<uint8_t>, op);
        expectInPlaceMatches<uint16_t>("phoenix", blendPhoenix<uint16_t>, op);
        expectInPlaceMatches<float>("phoenix", blendPhoenix<float>, op);
    }
}

}  // namespace

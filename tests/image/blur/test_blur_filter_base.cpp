// What every blur shares: the region it reads, when two blurs are the same
// node, and the device pass's sizes and parameters.
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "image/FilterLayer.h"
#include "image/PremultAlphaFilter.h"
#include "image/blur/BlurReach.h"
#include "image/blur/GaussianBlurFilter.h"

namespace {

using namespace ZQ::Image;

// As an array, EXPECT_EQ compares all four corners at once and prints them on failure.
std::array<int32_t, 4> corners(const Rect& r) { return {r.x1, r.y1, r.x2, r.y2}; }

// The settings array holds the x deviation, the y deviation and the threshold, in that order.
GaussianBlurFilter makeBlur(FilterBase* input, float sigmaX, float sigmaY, int32_t orderX = 0, int32_t orderY = 0,
                            float threshold = 0) {
    const float settings[3] = {sigmaX, sigmaY, threshold};
    return GaussianBlurFilter(input, settings, orderX, orderY);
}

// Reach is ceil(3.5 sigma): 15 gives 52.5 → 53, 1 gives 4 and 0.1 gives 1. Zero, negative and NaN
// deviations reach nothing, and 1e30 saturates at INT_MAX instead of overflowing.
TEST(BlurFilterBase, ReachIsCeilOfThreeAndAHalfDeviations) {
    const struct {
        float sigma;
        int32_t reach;
    } cases[] = {{30, 105}, {15, 53}, {1, 4}, {0.1f, 1}, {0, 0}, {-2, 0}, {std::nanf(""), 0}, {1e30f, INT_MAX}};
    for (const auto& c : cases) EXPECT_EQ(blurReach(c.sigma), c.reach) << c.sigma;
}

TEST(BlurFilterBase, InputRegionGrowsTheRequestWithinTheInput) {
    const Rect unbounded = unboundedRect();
    const Rect frame{0, 0, 1920, 1080};
    const Rect request{100, 100, 200, 150};
    // The request grows by each reach and is clipped to the input. Sigma 30 reaches 105, so {100,
    // 100, 200, 150} becomes {−5, −5, 305, 255}, cut to {0, 0, 305, 255}. A request outside the
    // input grows to {996, 996, 1014, 1014} and clips to {996, 996, 100, 100}, staying empty
    // rather than reset. At the limits, INT_MIN + 7 − 105 clamps to INT_MIN, −7 − 105 is −112, and
    // INT_MAX − 200 + 105 is INT_MAX − 95.
    const struct {
        const char* name;
        float sigmaX, sigmaY;
        Rect rod, request, expected;
    } cases[] = {
        {"sigma 30", 30, 30, frame, request, {0, 0, 305, 255}},
        {"sigma 15", 15, 15, frame, request, {47, 47, 253, 203}},
        {"apart", 30, 15, frame, request, {0, 47, 305, 203}},
        {"no reach", 0, 0, frame, request, request},
        {"negative deviation", -5, -5, frame, request, request},
        {"unbounded request", 30, 30, frame, unbounded, frame},
        {"unbounded input", 15, 15, unbounded, request, {47, 47, 253, 203}},
        {"both unbounded", 15, 15, unbounded, unbounded, unbounded},
        {"outside the input stays empty", 1, 1, {0, 0, 100, 100}, {1000, 1000, 1010, 1010}, {996, 996, 100, 100}},
        {"saturates at the limits", 30, 30, unbounded, {INT_MIN + 7, -7, INT_MAX - 7, INT_MAX - 200},
         {INT_MIN, -112, INT_MAX, INT_MAX - 95}},
    };
    // Each case gets its own leaf built from its rod, so the blur's input bounds vary while the
    // request stays as given.
    for (const auto& c : cases) {
        FilterLayer leaf(c.rod);
        const GaussianBlurFilter blur = makeBlur(&leaf, c.sigmaX, c.sigmaY);
        EXPECT_EQ(corners(blur.inputRegion(c.request, 0)), corners(c.expected)) << c.name;
    }
}

// Building the blur links it both ways: the leaf becomes its only input, and the blur becomes the
// leaf's only consumer.
TEST(BlurFilterBase, KindInputAndInPlace) {
    FilterLayer leaf(Rect{0, 0, 10, 10});
    const GaussianBlurFilter blur = makeBlur(&leaf, 2, 3, 1, 2, 0.5f);
    EXPECT_STREQ(blur.name(), "gaussianBlur");
    EXPECT_TRUE(blur.canProcessInPlace(0));
    ASSERT_EQ(blur.inputs.size(), 1u);
    EXPECT_EQ(blur.inputs[0], &leaf);
    ASSERT_EQ(leaf.consumers.size(), 1u);
    EXPECT_EQ(leaf.consumers[0], &blur);
    EXPECT_EQ(blur.sigmaX, 2.0f);
    EXPECT_EQ(blur.sigmaY, 3.0f);
    EXPECT_EQ(blur.threshold, 0.5f);
    EXPECT_EQ(blur.orderX, 1);
    EXPECT_EQ(blur.orderY, 2);
    // linearSampling starts on and useThreshold off, even with a threshold of 0.5 in the settings.
    EXPECT_TRUE(blur.linearSampling);
    EXPECT_FALSE(blur.useThreshold);
    EXPECT_FALSE(blur.auxProgram);
}

// Merging may only replace a blur by one with the same settings.
TEST(BlurFilterBase, EquivalentOnlyWithEqualSettings) {
    FilterLayer leaf(Rect{0, 0, 10, 10});
    const GaussianBlurFilter base = makeBlur(&leaf, 30, 30);
    const struct {
        const char* name;
        GaussianBlurFilter other;
        bool equivalent;
    } cases[] = {
        {"same", makeBlur(&leaf, 30, 30), true},
        {"sigma x", makeBlur(&leaf, 15, 30), false},
        {"sigma y", makeBlur(&leaf, 30, 15), false},
        {"order x", makeBlur(&leaf, 30, 30, 1, 0), false},
        {"order y", makeBlur(&leaf, 30, 30, 0, 2), false},
        {"threshold", makeBlur(&leaf, 30, 30, 0, 0, 0.25f), false},
    };
    // Checked both ways round, so the answer must not depend on which blur asks.
    for (const auto& c : cases) {
        EXPECT_EQ(base.isEquivalent(c.other), c.equivalent) << c.name;
        EXPECT_EQ(c.other.isEquivalent(base), c.equivalent) << c.name;
    }
    // A filter of another kind is never equivalent, even over the same leaf.
    const PremultAlphaFilter premult(&leaf);
    EXPECT_FALSE(base.isEquivalent(premult));
}

TEST(BlurFilterBase, ScratchIsTheDeviceIntermediate) {
    FilterLayer leaf(Rect{0, 0, 10, 10});
    const GaussianBlurFilter blur = makeBlur(&leaf, 3, 3);
    PixelFormat format;
    format.components = 4;
    const Rect rect{-10, 0, 90, 50};
    const struct {
        int32_t type;
        uint64_t bytes;
    } cases[] = {{ComponentUnsignedByte, 20000}, {ComponentUnsigned16, 40000}, {ComponentHalf, 40000},
                 {ComponentFloat, 80000}, {9, 0}};
    // Bytes for one intermediate of the rect: 100 × 50 pixels × 4 components is 20000 at one byte
    // and 40000 at two (16-bit and half). Four bytes give 80000, type 9 gives 0, and an unbounded
    // rect gives UINT64_MAX.
    for (const auto& c : cases) {
        format.componentType = c.type;
        EXPECT_EQ(blur.scratchBytes(nullptr, rect, format), c.bytes) << c.type;
    }
    format.componentType = ComponentFloat;
    EXPECT_EQ(blur.scratchBytes(nullptr, unboundedRect(), format), UINT64_MAX);
}

// The kernel parameters carry floats as raw 32-bit words, and memcpy reads them back without
// breaking aliasing rules.
float floatOf(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Weights w(k) = w0 b^(k*k); the sums follow the two sampling schemes.
TEST(BlurFilterBase, DeviceKernelParameters) {
    FilterLayer leaf(Rect{0, 0, 10, 10});
    GaussianBlurFilter blur = makeBlur(&leaf, 3, 3);
    // 2.5066283 is √(2π), so w(0) is the normal density's peak and the base is b = exp(−0.5/s²).
    const auto weight = [](double s, int k) {
        return 1 / (2.5066283 * s) * std::pow(std::exp(-0.5 / (s * s)), double(k) * k);
    };
    // Linear sampling adds twice the sum w0 … w(support−1) to the centre, while plain sampling
    // stops one weight earlier. For sigma 2 and support 6 that is w0 + 2(w0 + … + w5) against w0 +
    // 2(w0 + … + w4).
    const struct {
        float sigma;
        bool linear;
        int32_t support;
        double sum;
    } cases[] = {
        {2, true, 6, weight(2, 0) + 2 * (weight(2, 0) + weight(2, 1) + weight(2, 2) + weight(2, 3) + weight(2, 4) +
                                         weight(2, 5))},
        {2, false, 6,
         weight(2, 0) + 2 * (weight(2, 0) + weight(2, 1) + weight(2, 2) + weight(2, 3) + weight(2, 4))},
        {1.5f, true, 5, weight(1.5, 0) + 2 * (weight(1.5, 0) + weight(1.5, 1) + weight(1.5, 2) + weight(1.5, 3))},
        {0, true, 1, weight(0.001, 0)},
        {0, false, 1, weight(0.001, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sigma) + (c.linear ? " linear" : " plain"));
        blur.linearSampling = c.linear;
        ProgramParam params[3];
        // A name left in the third slot shows that the call writes it, since it is expected null
        // afterwards.
        params[2].name = "stale";
        blur.kernelSetupParams(params, c.sigma);
        // The expected values treat deviations below 0.001 as 0.001, which is how sigma 0 still
        // yields finite weights with a support of 1.
        const double s = c.sigma < 0.001f ? double(0.001f) : c.sigma;
        EXPECT_STREQ(params[0].name, "support");
        EXPECT_EQ(params[0].type, 5);
        EXPECT_EQ(int32_t(params[0].values[0]), c.support);
        EXPECT_STREQ(params[1].name, "ksetup");
        EXPECT_EQ(params[1].type, 4);
        // ksetup carries w0, b, b² (exp(−1/s²)) and 1 / sum, so that scaling by the last makes the
        // weights add to 1.
        EXPECT_NEAR(floatOf(params[1].values[0]), weight(s, 0), 1e-6 * weight(s, 0));
        EXPECT_NEAR(floatOf(params[1].values[1]), std::exp(-0.5 / (s * s)), 1e-6);
        EXPECT_NEAR(floatOf(params[1].values[2]), std::exp(-1 / (s * s)), 1e-6);
        EXPECT_NEAR(floatOf(params[1].values[3]), 1 / c.sum, 1e-5 / c.sum);
        EXPECT_EQ(params[2].name, nullptr);
    }
}

}  // namespace

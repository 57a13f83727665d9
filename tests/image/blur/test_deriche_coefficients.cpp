// The recursive Gaussian's coefficients: the worked values for the
// deviations the effect uses, the floor at 0.001 and the other orders.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "image/blur/DericheCoefficients.h"

namespace {

using ZQ::Image::DericheCoefficients;
namespace DericheOrder = ZQ::Image::DericheOrder;

// sin, cos and exp may differ in the last bits between libraries.
void expectNear(double got, double want, const char* what) {
    EXPECT_NEAR(got, want, 1e-8 * std::fabs(want) + 1e-12) << what;
}

TEST(BlurCoefficients, SmoothingMatchesTheWorkedValues) {
    const struct {
        double sigma;
        double norm;
        size_t taps;
    } cases[] = {{15, 0.0265874997, 53}, {30, 0.013293696, 105}, {1, 0.398779928, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sigma);
        DericheCoefficients k;
        k.compute(DericheOrder::Gaussian, c.sigma);
        EXPECT_NEAR(k.norm, c.norm, 1e-8 * c.norm);
        EXPECT_EQ(k.boundaryTaps.size(), c.taps);
        EXPECT_EQ(k.order, DericheOrder::Gaussian);
        double sum = 0;
        for (double tap : k.boundaryTaps) sum += tap;
        EXPECT_NEAR(sum, 1.0, 1e-12);
    }

    DericheCoefficients k;
    k.boundaryTaps.assign(500, 7.0);  // resized, not appended to
    k.compute(DericheOrder::Gaussian, 15);
    expectNear(k.n0, 0.9997, "n0");
    expectNear(k.n1, -2.54222264, "n1");
    expectNear(k.n2, 2.17385654, "n2");
    expectNear(k.n3, -0.623815872, "n3");
    expectNear(k.d1, -3.54146955, "d1");
    expectNear(k.d2, 4.7186475, "d2");
    expectNear(k.d3, -2.80337609, "d3");
    expectNear(k.d4, 0.626587615, "d4");
    expectNear(k.m1, 0.998184467, "m1");
    expectNear(k.m2, -2.54337537, "m2");
    expectNear(k.m3, 2.1787192, "m3");
    expectNear(k.m4, -0.626399638, "m4");
    ASSERT_EQ(k.boundaryTaps.size(), 53u);
    EXPECT_NEAR(k.boundaryTaps[0], 0.0518377, 1e-7);
    EXPECT_NEAR(k.boundaryTaps[1], 0.0517226, 1e-7);
    EXPECT_NEAR(k.boundaryTaps[2], 0.0513789, 1e-7);
}

// Below 0.001 the recursion reduces to y = n0 x, and norm undoes n0.
TEST(BlurCoefficients, TinyDeviationsCollapseToTheIdentity) {
    for (double sigma : {0.0, 0.0005, -3.0}) {
        SCOPED_TRACE(sigma);
        DericheCoefficients k;
        k.compute(DericheOrder::Gaussian, sigma);
        for (double v : {k.n1, k.n2, k.n3, k.d1, k.d2, k.d3, k.d4, k.m2, k.m3, k.m4}) EXPECT_EQ(v, 0.0);
        EXPECT_DOUBLE_EQ(k.norm, 1 / 0.9997);
        EXPECT_EQ(k.boundaryTaps, std::vector<double>{1.0});
    }
}

// A deviation from an absurd render scale must not make a render allocate
// gigabytes of taps (it took 16 GB at scale 1e30) or spend seconds on them.
TEST(BlurCoefficients, TapsStopAt65536WhateverTheDeviation) {
    for (double sigma : {18725.0, 1e9, 1e30, double(INFINITY)}) {
        SCOPED_TRACE(sigma);
        DericheCoefficients k;
        k.compute(DericheOrder::Gaussian, sigma);
        ASSERT_EQ(k.boundaryTaps.size(), 65536u);
        double sum = 0;
        for (double tap : k.boundaryTaps) sum += tap;
        EXPECT_NEAR(sum, 1.0, 1e-9);
    }
    DericheCoefficients below;
    below.compute(DericheOrder::Gaussian, 18724.0);  // ceil(3.5 s) = 65534
    EXPECT_EQ(below.boundaryTaps.size(), 65534u);
}

// The derivatives share the feedback's form; the first one's backward half
// changes sign. An unknown order smooths but has no edge weights.
TEST(BlurCoefficients, OtherOrders) {
    DericheCoefficients first, second, unknown, smooth;
    first.compute(DericheOrder::FirstDerivative, 15);
    second.compute(DericheOrder::SecondDerivative, 15);
    unknown.compute(7, 15);
    smooth.compute(DericheOrder::Gaussian, 15);

    expectNear(first.n0, -0.6472 + 0.6494, "first n0");
    expectNear(first.m1, -(first.n1 - first.d1 * first.n0), "first m1");
    expectNear(first.m4, first.d4 * first.n0, "first m4");
    expectNear(second.n0, -1.331 + 0.3225, "second n0");
    expectNear(second.m1, second.n1 - second.d1 * second.n0, "second m1");
    expectNear(second.m4, -second.d4 * second.n0, "second m4");
    EXPECT_EQ(first.boundaryTaps.size(), 53u);

    EXPECT_EQ(unknown.order, 7);
    EXPECT_EQ(unknown.n1, smooth.n1);
    EXPECT_EQ(unknown.norm, smooth.norm);
    EXPECT_EQ(unknown.boundaryTaps, std::vector<double>(53, 0.0));
}

}  // namespace

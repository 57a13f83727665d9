/*
 * Turns a derivative order and a sigma into the recursive filter's terms. A fixed constant set per
 * order is scaled by the sigma into causal, anticausal and feedback coefficients, and a
 * normalising gain is found by running the causal recursion on an impulse. For the smoothing
 * order, a table of Gaussian weights is built for the edge means the line filters start from.
 * terms() copies the results into the record the line filters read, with its taps pointing into
 * boundaryTaps, so that vector must not be refilled while a filter uses the record.
 */
#include "image/blur/DericheCoefficients.h"

#include <cmath>
#include <cstdint>

namespace ZQ::Image {
namespace {

struct CoefficientSet {
    double a0, a1, b0, b1, c0, c1, w0, w1;
};

const CoefficientSet& coefficientSet(int32_t order) {
    static const CoefficientSet kSmoothing{1.68, 3.735, 1.783, 1.723, -0.6803, -0.2598, 0.6318, 1.997};
    static const CoefficientSet kFirst{-0.6472, -4.531, 1.527, 1.516, 0.6494, 0.9557, 0.6719, 2.072};
    static const CoefficientSet kSecond{-1.331, 3.661, 1.24, 1.314, 0.3225, -1.738, 0.748, 2.166};
    // Any order other than the two derivatives, unknown values included, gets the smoothing set.
    return order == DericheOrder::FirstDerivative    ? kFirst
           : order == DericheOrder::SecondDerivative ? kSecond
                                                     : kSmoothing;
}

// The gain of both recursions on a constant: the causal impulse response
// summed until it fades, counted twice less the sample both share.
double normalisation(const DericheCoefficients& k) {
    double y1 = 0, y2 = 0, y3 = 0, y4 = 0, sum = 0;
    // Feeds a unit impulse through the causal recursion; the loop stops at the first sample under
    // 1e-5 in magnitude or after 1024 samples.
    for (int i = 0; i < 1024; ++i) {
        const double x0 = i == 0, x1 = i == 1, x2 = i == 2, x3 = i == 3;
        const double y = k.n0 * x0 + k.n1 * x1 + k.n2 * x2 + k.n3 * x3 - k.d1 * y1 - k.d2 * y2 - k.d3 * y3 -
                         k.d4 * y4;
        if (std::fabs(y) < 1e-5) break;
        sum += std::fabs(y);
        y4 = y3;
        y3 = y2;
        y2 = y1;
        y1 = y;
    }
    // Both passes share the centre sample n0, so it is taken out once. Example: sum 1.2 and n0 0.4
    // give gain 2.0 and norm 0.5; a zero gain leaves norm at 1 instead of dividing by zero.
    const double gain = 2 * sum - k.n0;
    return gain == 0 ? 1.0 : 1 / gain;
}

// ceil(3.5 s) taps, at most 2^16. The effect's widest blur (sigma 30 at
// render scale 1) needs 105; only a render scale past 600 reaches the cap,
// where the full count could take 16 GB and seconds to fill.
constexpr uint64_t kMostTaps = uint64_t(1) << 16;

uint64_t tapCount(double s) {
    // Example: s = 2 gives 7 taps, the smallest s of 0.001 gives 1, and a NaN gives 0.
    const double w = std::ceil(3.5 * s);
    if (!(w > 0)) return 0;
    return w >= double(kMostTaps) ? kMostTaps : uint64_t(w);
}

}  // namespace

void DericheCoefficients::compute(int32_t newOrder, double sigma) {
    order = newOrder;
    const CoefficientSet& c = coefficientSet(newOrder);
    const double s = 0.001 > sigma ? 0.001 : sigma;

    const double C0 = std::cos(c.w0 / s), S0 = std::sin(c.w0 / s);
    const double C1 = std::cos(c.w1 / s), S1 = std::sin(c.w1 / s);
    n0 = c.a0 + c.c0;
    n1 = std::exp(-c.b1 / s) * (c.c1 * S1 - (2 * c.a0 + c.c0) * C1) +
         std::exp(-c.b0 / s) * (c.a1 * S0 - (2 * c.c0 + c.a0) * C0);
    n2 = c.c0 * std::exp(-2 * c.b0 / s) +
         2 * std::exp(-(c.b0 + c.b1) / s) * (n0 * C1 * C0 - c.a1 * C1 * S0 - c.c1 * C0 * S1) +
         c.a0 * std::exp(-2 * c.b1 / s);
    n3 = std::exp(-(c.b0 + 2 * c.b1) / s) * (c.a1 * S0 - c.a0 * C0) +
         std::exp(-(c.b1 + 2 * c.b0) / s) * (c.c1 * S1 - c.c0 * C1);
    d1 = -2 * std::exp(-c.b1 / s) * C1 - 2 * std::exp(-c.b0 / s) * C0;
    d2 = 4 * C1 * C0 * std::exp(-(c.b0 + c.b1) / s) + std::exp(-2 * c.b1 / s) + std::exp(-2 * c.b0 / s);
    d3 = -2 * C0 * std::exp(-(c.b0 + 2 * c.b1) / s) - 2 * C1 * std::exp(-(c.b1 + 2 * c.b0) / s);
    d4 = std::exp(-2 * (c.b0 + c.b1) / s);
    if (newOrder == DericheOrder::FirstDerivative) {
        // The derivative is antisymmetric: the backward half changes sign.
        m1 = -(n1 - d1 * n0);
        m2 = -(n2 - d2 * n0);
        m3 = -(n3 - d3 * n0);
        m4 = d4 * n0;
    } else {
        // The anticausal feed-forward is derived from the causal terms and the feedback; it has no
        // centre term, since n0 already counts that sample.
        m1 = n1 - d1 * n0;
        m2 = n2 - d2 * n0;
        m3 = n3 - d3 * n0;
        m4 = -d4 * n0;
    }
    norm = normalisation(*this);

    // assign discards the old taps; the count depends only on s, not on the order.
    boundaryTaps.assign(size_t(tapCount(s)), 0.0);
    const size_t count = boundaryTaps.size();
    if (newOrder == DericheOrder::Gaussian) {
        double sum = 0;
        for (size_t k = 0; k < count; ++k) {
            const double r = double(k) / s;
            // Example: s = 2 gives weights 1, 0.88, 0.61, 0.32, 0.14, 0.04, 0.01 before they are
            // scaled to sum 1.
            boundaryTaps[k] = std::exp((r * r) * -0.5);
            sum += boundaryTaps[k];
        }
        if (sum > 0)
            for (double& tap : boundaryTaps) tap /= sum;
    } else if (newOrder == DericheOrder::FirstDerivative || newOrder == DericheOrder::SecondDerivative) {
        // Weights of the Gaussian's derivative; no line filter reads them.
        for (size_t k = 0; k < count; ++k) {
            const double r = double(k) / s;
            const double g = std::exp((r * r) * -0.5);
            boundaryTaps[k] = newOrder == DericheOrder::FirstDerivative ? -r / s * g : (r * r - 1) / (s * s) * g;
        }
    }
}

DericheTerms DericheCoefficients::terms() const {
    DericheTerms t;
    t.taps = boundaryTaps.data();
    t.tapCount = int64_t(boundaryTaps.size());
    t.n0 = n0;
    t.n1 = n1;
    t.n2 = n2;
    t.n3 = n3;
    t.m1 = m1;
    t.m2 = m2;
    t.m3 = m3;
    t.m4 = m4;
    t.d1 = d1;
    t.d2 = d2;
    t.d3 = d3;
    t.d4 = d4;
    t.norm = norm;
    t.order = order;
    return t;
}

}  // namespace ZQ::Image

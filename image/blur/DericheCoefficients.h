// The coefficients of the fourth-order recursive Gaussian (after Deriche)
// for one blur direction, computed once per render and shared read-only by
// every line of that direction.
#pragma once

#include <cstdint>
#include <vector>

#include "image/blur/DericheRecords.h"

namespace ZQ::Image {

struct DericheCoefficients {
    // Fills every field for the order and the standard deviation in pixels;
    // below 0.001 the deviation counts as 0.001. May throw std::bad_alloc.
    void compute(int32_t order, double sigma);
    DericheTerms terms() const;

    std::vector<double> boundaryTaps;  // ceil(3.5 s) edge-mean weights, k = 0 at the end
    double n0 = 0, n1 = 0, n2 = 0, n3 = 0;  // causal feed-forward
    double m1 = 0, m2 = 0, m3 = 0, m4 = 0;  // anticausal feed-forward
    double d1 = 0, d2 = 0, d3 = 0, d4 = 0;  // feedback, both directions
    double norm = 1;  // 1 / gain of both recursions on a constant line
    int32_t order = DericheOrder::Gaussian;
};

}  // namespace ZQ::Image

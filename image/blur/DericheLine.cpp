/*
 * Runs the recursive filter over lines one channel at a time, in double precision, with the sample
 * format fixed at compile time. Each line goes forward with the causal results kept in work, then
 * backward with the anticausal results added to them, and only then is the scaled sum converted
 * and stored. The ByDepth entries pick the template from a bit depth and white level at run time.
 */
#include "image/blur/DericheLine.h"

#include <cstring>

namespace ZQ::Image {
namespace {

// Maps a sample format to its storage type and, for integers, the value that counts as white,
// which is also the largest one stored.
template <DericheSamples S>
struct SampleOf;
template <>
struct SampleOf<DericheSamples::Float> {
    using Type = float;
};
template <>
struct SampleOf<DericheSamples::Bits16> {
    using Type = uint16_t;
    static constexpr double white = 65535;
};
template <>
struct SampleOf<DericheSamples::Bits16White32768> {
    using Type = uint16_t;
    static constexpr double white = 32768;
};
template <>
struct SampleOf<DericheSamples::Bits8> {
    using Type = uint8_t;
    static constexpr double white = 255;
};

// memcpy reads the sample whatever the alignment of its address.
template <DericheSamples S>
double load(const unsigned char* at) {
    typename SampleOf<S>::Type value;
    std::memcpy(&value, at, sizeof value);
    return double(value);
}

// Integers round half up; NaN and negatives give 0.
template <DericheSamples S>
void store(unsigned char* at, double v) {
    using T = typename SampleOf<S>::Type;
    T value;
    if constexpr (S == DericheSamples::Float) {
        value = T(v);
    } else {
        // Adding 0.5 and then truncating rounds half up: 2.5 stores 3 and 2.4 stores 2; a NaN
        // fails the comparison below and becomes 0.
        v = v + 0.5;
        v = v > 0 ? v : 0;
        // Values above white clamp to it, so 40000 in the 32768-white format stores 32768; floats
        // are stored unclamped.
        value = v > SampleOf<S>::white ? T(SampleOf<S>::white) : T(v);
    }
    std::memcpy(at, &value, sizeof value);
}

// The weighted mean of the samples nearest one end, per line: sample
// first + k * step has weight tap[k].
template <DericheSamples S>
void edgeMeans(const unsigned char* first, int64_t step, int64_t lineStep, int32_t lines, int64_t m,
               const double* taps, double* means) {
    for (int32_t l = 0; l < lines; ++l) means[l] = 0;
    double tapSum = 0;
    // Sums over the first m samples from the end; a negative step walks back from the last sample.
    for (int64_t k = 0; k < m; ++k) {
        const unsigned char* row = first + k * step;
        for (int32_t l = 0; l < lines; ++l) means[l] = load<S>(row + l * lineStep) * taps[k] + means[l];
        tapSum += taps[k];
    }
    if (tapSum != 0)
        for (int32_t l = 0; l < lines; ++l) means[l] /= tapSum;
}

}  // namespace

template <DericheSamples S>
void dericheLines(const void* input, void* output, double* work, const DericheLines& shape,
                  const DericheTerms& k) {
    const int32_t count = shape.count, lines = shape.lines;
    // The state arrays below hold kMaxDericheLines entries, so any other line count writes
    // nothing.
    if (count <= 0 || lines <= 0 || lines > kMaxDericheLines) return;
    const unsigned char* in = static_cast<const unsigned char*>(input);
    unsigned char* out = static_cast<unsigned char*>(output);
    const int64_t inStride = shape.inStride, inLineStep = shape.inLineStep;
    const int64_t m = count < k.tapCount ? count : k.tapCount;
    // Only the smoothing order is seeded with edge means; the derivatives start from zero state,
    // as if the line were zero beyond its ends.
    const bool seeded = k.order == DericheOrder::Gaussian;

    // Causal: the line continues before its start with its edge mean.
    double xa[kMaxDericheLines], xb[kMaxDericheLines], xc[kMaxDericheLines], xd[kMaxDericheLines];
    double ya[kMaxDericheLines], yb[kMaxDericheLines], yc[kMaxDericheLines], yd[kMaxDericheLines];
    if (seeded) edgeMeans<S>(in, inStride, inLineStep, lines, m, k.taps, xa);
    for (int32_t l = 0; l < lines; ++l) {
        const double c0 = seeded ? xa[l] : 0.0;
        // Since 1/norm = 2 sum - n0, this factor equals sum, the summed causal response. Example:
        // sum 1.2 and n0 0.4 give 1/norm 2.0 and y0 = 1.2 c0.
        const double y0 = seeded ? ((1 / k.norm) + k.n0) * c0 * 0.5 : 0.0;
        xa[l] = xb[l] = xc[l] = c0;
        ya[l] = yb[l] = yc[l] = yd[l] = y0;
    }
    for (int32_t i = 0; i < count; ++i) {
        const unsigned char* row = in + i * inStride;
        // work holds lines doubles per sample, with line l of sample i at i * lines + l.
        double* w = work + int64_t(i) * lines;
        for (int32_t l = 0; l < lines; ++l) {
            const double x = load<S>(row + l * inLineStep);
            const double y = k.n0 * x + k.n1 * xa[l] + k.n2 * xb[l] + k.n3 * xc[l] - k.d1 * ya[l] - k.d2 * yb[l] -
                             k.d3 * yc[l] - k.d4 * yd[l];
            w[l] = y;
            xc[l] = xb[l];
            xb[l] = xa[l];
            xa[l] = x;
            yd[l] = yc[l];
            yc[l] = yb[l];
            yb[l] = ya[l];
            ya[l] = y;
        }
    }

    // Anticausal, down to the first sample that is output.
    if (count <= shape.offset) return;
    // The far end's mean, walking back from the last sample.
    if (seeded) edgeMeans<S>(in + int64_t(count - 1) * inStride, -inStride, inLineStep, lines, m, k.taps, xa);
    for (int32_t l = 0; l < lines; ++l) {
        const double c1 = seeded ? xa[l] : 0.0;
        // Here the factor is sum - n0, the part of the gain the causal pass leaves out: 0.8 c1 in
        // the example above, so the two halves add to 2.0 c and norm scales that back to c.
        const double y1 = seeded ? ((1 / k.norm) - k.n0) * c1 * 0.5 : 0.0;
        xa[l] = xb[l] = xc[l] = xd[l] = c1;
        ya[l] = yb[l] = yc[l] = yd[l] = y1;
    }
    // Samples before offset are never stored, so their anticausal terms are not computed.
    for (int32_t i = count - 1; i >= shape.offset; --i) {
        const unsigned char* row = in + i * inStride;
        double* w = work + int64_t(i) * lines;
        for (int32_t l = 0; l < lines; ++l) {
            const double y = k.m1 * xa[l] + k.m2 * xb[l] + k.m3 * xc[l] + k.m4 * xd[l] - k.d1 * ya[l] -
                             k.d2 * yb[l] - k.d3 * yc[l] - k.d4 * yd[l];
            w[l] = w[l] + y;
            xd[l] = xc[l];
            xc[l] = xb[l];
            xb[l] = xa[l];
            // Each input is loaded after the output at its own position, so that output uses only
            // the samples beyond it, and the centre sample is counted once, through n0.
            xa[l] = load<S>(row + l * inLineStep);
            yd[l] = yc[l];
            yc[l] = yb[l];
            yb[l] = ya[l];
            ya[l] = y;
        }
    }

    // Output j takes sample offset + j, so offset + n must not exceed count; this is the only loop
    // that writes output.
    for (int32_t j = 0; j < shape.n; ++j) {
        const double* w = work + int64_t(shape.offset + j) * lines;
        unsigned char* row = out + j * shape.outStride;
        for (int32_t l = 0; l < lines; ++l) store<S>(row + l * shape.outLineStep, w[l] * k.norm);
    }
}

template <DericheSamples S>
void dericheLine(const void* input, void* output, double* work, int32_t count, int32_t n, int32_t inStride,
                 int32_t outStride, int32_t offset, const DericheCoefficients& coefficients) {
    const int64_t bytes = dericheSampleBytes(S);
    DericheLines shape;
    shape.count = count;
    shape.n = n;
    shape.offset = offset;
    shape.inStride = inStride * bytes;
    shape.outStride = outStride * bytes;
    dericheLines<S>(input, output, work, shape, coefficients.terms());
}

DericheSamples dericheSamplesOf(int32_t bits, int32_t white) {
    if (bits == 16) return white == 32768 ? DericheSamples::Bits16White32768 : DericheSamples::Bits16;
    return bits == 32 ? DericheSamples::Float : DericheSamples::Bits8;
}

int64_t dericheSampleBytes(DericheSamples samples) {
    return samples == DericheSamples::Float ? 4 : samples == DericheSamples::Bits8 ? 1 : 2;
}

void dericheLinesByDepth(const void* input, void* output, double* work, int32_t bits, int32_t white,
                         const DericheLines& shape, const DericheTerms& terms) {
    withDericheSamples(bits, white,
                       [&](auto s) { dericheLines<decltype(s)::value>(input, output, work, shape, terms); });
}

void dericheLineByDepth(const void* input, void* output, double* work, int32_t bits, int32_t white, int32_t count,
                        int32_t n, int32_t inStride, int32_t outStride, int32_t offset,
                        const DericheCoefficients& coefficients) {
    withDericheSamples(bits, white, [&](auto s) {
        dericheLine<decltype(s)::value>(input, output, work, count, n, inStride, outStride, offset, coefficients);
    });
}

// Explicit instantiations for the four formats, since the header declares the templates without
// bodies.
#define ZQ_DERICHE_LINE_VARIANT(S)                                                                              \
    template void dericheLines<S>(const void*, void*, double*, const DericheLines&, const DericheTerms&);       \
    template void dericheLine<S>(const void*, void*, double*, int32_t, int32_t, int32_t, int32_t, int32_t,      \
                                 const DericheCoefficients&);
ZQ_DERICHE_LINE_VARIANT(DericheSamples::Float)
ZQ_DERICHE_LINE_VARIANT(DericheSamples::Bits16)
ZQ_DERICHE_LINE_VARIANT(DericheSamples::Bits16White32768)
ZQ_DERICHE_LINE_VARIANT(DericheSamples::Bits8)
#undef ZQ_DERICHE_LINE_VARIANT

}  // namespace ZQ::Image

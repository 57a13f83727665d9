// The line filters, one channel at a time and four channels together: edge
// means at both ends, the output window, rounding and saturation, lines
// filtered side by side, and closeness to a true Gaussian.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "image/blur/DericheCoefficients.h"
#include "image/blur/DericheLine.h"
#include "image/blur/DericheLineRgba.h"

namespace {

using namespace ZQ::Image;

// One sample format under test. `samples` gives the byte width through dericheSampleBytes, `bits`
// picks the branch in encode, decode and the ByDepth calls, and `white` is the largest code, or 1
// for floats.
struct Variant {
    const char* name;
    DericheSamples samples;
    int32_t bits;
    int32_t white;
    int64_t bytes() const { return dericheSampleBytes(samples); }
    bool isFloat() const { return samples == DericheSamples::Float; }
};
// Tests index this table directly: kVariants[0] is float and kVariants[3] is 8-bit, so reordering
// it changes what those tests cover. The 16-bit variant with white 32768 stores at most 32768, not
// 65535.
const Variant kVariants[] = {{"float", DericheSamples::Float, 32, 1},
                             {"16-bit", DericheSamples::Bits16, 16, 65535},
                             {"16-bit white 32768", DericheSamples::Bits16White32768, 16, 32768},
                             {"8-bit", DericheSamples::Bits8, 8, 255}};

// PerChannel calls dericheLineByDepth once per channel of the interleaved line; FourChannel makes
// one dericheLineRgbaByDepth call for all four channels.
enum class Path { PerChannel, FourChannel };
const Path kPaths[] = {Path::PerChannel, Path::FourChannel};
const char* nameOf(Path p) { return p == Path::PerChannel ? "per channel" : "four channels"; }

// Writes samples in native byte order through memcpy. Integer formats convert by truncation, so
// callers pass whole codes between 0 and white, as randomPixels does.
std::vector<unsigned char> encode(const Variant& v, const std::vector<double>& values) {
    std::vector<unsigned char> bytes(values.size() * size_t(v.bytes()));
    for (size_t i = 0; i < values.size(); ++i) {
        unsigned char* at = bytes.data() + i * size_t(v.bytes());
        if (v.bits == 32) {
            const float f = float(values[i]);
            std::memcpy(at, &f, 4);
        } else if (v.bits == 16) {
            const uint16_t u = uint16_t(values[i]);
            std::memcpy(at, &u, 2);
        } else {
            *at = uint8_t(values[i]);
        }
    }
    return bytes;
}

// Reverses encode. The value count is the byte count divided by the sample width, rounded down.
std::vector<double> decode(const Variant& v, const std::vector<unsigned char>& bytes) {
    std::vector<double> values(bytes.size() / size_t(v.bytes()));
    for (size_t i = 0; i < values.size(); ++i) {
        const unsigned char* at = bytes.data() + i * size_t(v.bytes());
        if (v.bits == 32) {
            float f;
            std::memcpy(&f, at, 4);
            values[i] = f;
        } else if (v.bits == 16) {
            uint16_t u;
            std::memcpy(&u, at, 2);
            values[i] = u;
        } else {
            values[i] = *at;
        }
    }
    return values;
}

// Filters a line of RGBA pixels (four values each) and returns the n pixels
// written. Buffers are exactly as long as the line, so AddressSanitizer sees
// a read past either end.
std::vector<double> filterLine(Path path, const Variant& v, const std::vector<double>& pixels, int32_t n,
                               int32_t offset, const DericheCoefficients& k) {
    // `pixels` holds four interleaved values per pixel, so count is in pixels. Both filters get
    // strides of 4 samples, in and out, so each step lands on the same channel of the next pixel.
    const int32_t count = int32_t(pixels.size() / 4);
    const std::vector<unsigned char> in = encode(v, pixels);
    std::vector<unsigned char> out(size_t(n) * 4 * size_t(v.bytes()));
    if (path == Path::FourChannel) {
        // The four-channel filter takes four doubles of scratch per pixel. The per-channel branch
        // uses one double per pixel and reuses that buffer for each of its four calls.
        std::vector<double> work(size_t(count) * 4);
        dericheLineRgbaByDepth(in.data(), out.data(), work.data(), v.bits, v.white, count, n, 4, 4, offset, k);
    } else {
        std::vector<double> work(static_cast<size_t>(count));
        // Each call starts c samples into the buffers, so the four calls together fill every
        // channel of the same `out`.
        for (int c = 0; c < 4; ++c)
            dericheLineByDepth(in.data() + c * v.bytes(), out.data() + c * v.bytes(), work.data(), v.bits, v.white,
                               count, n, 4, 4, offset, k);
    }
    return decode(v, out);
}

// Filters the whole line: n equals the pixel count and the window starts at 0.
std::vector<double> filterLine(Path path, const Variant& v, const std::vector<double>& pixels,
                               const DericheCoefficients& k) {
    return filterLine(path, v, pixels, int32_t(pixels.size() / 4), 0, k);
}

// A fixed seed makes every run see the same pixels. Floats fall in [0, 1) and integer codes in
// 0..white inclusive, with four values per pixel.
std::vector<double> randomPixels(const Variant& v, size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<int32_t> code(0, v.white);
    std::vector<double> values(count * 4);
    for (double& value : values) value = v.isFloat() ? double(unit(random)) : double(code(random));
    return values;
}

// Gaussian smoothing coefficients for one deviation, built through compute.
DericheCoefficients smoothing(double sigma) {
    DericheCoefficients k;
    k.compute(DericheOrder::Gaussian, sigma);
    return k;
}

// Integers to within `codes`; floats to a relative tolerance.
void expectValues(const Variant& v, const std::vector<double>& got, const std::vector<double>& want,
                  double floatTolerance, double codes = 0) {
    // The negated comparison also counts NaN as a mismatch. Only the first three mismatches are
    // reported, and the first one alone fails the test. For floats the slack is relative, with a
    // floor of 1: want 0.7 and tolerance 3e-4 give a slack of 3e-4.
    ASSERT_EQ(got.size(), want.size());
    int mismatches = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        const double slack = v.isFloat() ? floatTolerance * std::fmax(1.0, std::fabs(want[i])) : codes;
        if (!(std::fabs(got[i] - want[i]) <= slack) && ++mismatches <= 3)
            ADD_FAILURE() << "value " << i << ": " << got[i] << " instead of " << want[i];
    }
}

// The norm's impulse sum stops below 1e-5, which leaves the gain on a
// constant about 1.6e-4 short: nothing at 8 bits, a few codes at 16.
TEST(BlurLine, ConstantLineStaysConstantAtBothEnds) {
    // One constant per kVariants entry, in the same order; 30000 stays under the 32768 white.
    const double constants[] = {0.7, 51234, 30000, 200};
    for (const Path path : kPaths)
        for (size_t i = 0; i < 4; ++i)
            for (const size_t count : {size_t(300), size_t(10)}) {
                const Variant& v = kVariants[i];
                SCOPED_TRACE(std::string(nameOf(path)) + " " + v.name + ", " + std::to_string(count) + " pixels");
                const std::vector<double> line(count * 4, constants[i]);
                // For example 51234 allows floor(15.37) = 15 codes and 30000 allows 9. At 8 bits,
                // 200 × 1.6e-4 = 0.03 rounds away, so the result must be exact.
                const double codes = v.bits == 8 ? 0 : std::floor(3e-4 * constants[i]);
                expectValues(v, filterLine(path, v, line, smoothing(15)), line, 3e-4, codes);
            }
}

// At both deviations the integer formats must return the exact codes and floats must agree within
// 1e-6.
TEST(BlurLine, ZeroDeviationLeavesTheLineUnchanged) {
    for (const Path path : kPaths)
        for (const Variant& v : kVariants)
            for (const double sigma : {0.0, 0.001}) {
                SCOPED_TRACE(std::string(nameOf(path)) + " " + v.name + ", sigma " + std::to_string(sigma));
                const std::vector<double> line = randomPixels(v, 40, 11);
                expectValues(v, filterLine(path, v, line, smoothing(sigma)), line, 1e-6);
            }
}

// A one-pixel line is its own edge mean at both ends, so smoothing must give that pixel back.
TEST(BlurLine, SinglePixelComesOutUnchanged) {
    for (const Path path : kPaths)
        for (const Variant& v : kVariants) {
            SCOPED_TRACE(std::string(nameOf(path)) + " " + v.name);
            const std::vector<double> pixel = randomPixels(v, 1, 5);
            expectValues(v, filterLine(path, v, pixel, smoothing(15)), pixel, 1e-5);
        }
}

// With far more taps than samples, both edge means take the whole line, so
// a wide blur brings every sample to the line's mean.
TEST(BlurLine, LineShorterThanTheTapsTakesItsMeansOverAllSamples) {
    // 8-bit samples. The three pixels below have channel means (0+200+100)/3 = 100, (40+60+50)/3 =
    // 50, (100+180+140)/3 = 140 and (254+0+127)/3 = 127.
    const Variant& v = kVariants[3];
    for (const Path path : kPaths) {
        SCOPED_TRACE(nameOf(path));
        const std::vector<double> line{0, 40, 100, 254, 200, 60, 180, 0, 100, 50, 140, 127};
        const std::vector<double> out = filterLine(path, v, line, smoothing(100));
        const double mean[4] = {100, 50, 140, 127};
        for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], mean[i % 4], 1.0) << i;
    }
}

// Within a fraction of a per cent of the peak; a coefficient off by 0.1 %
// is ten times further away.
TEST(BlurLine, ImpulseIsCloseToATrueGaussian) {
    const Variant& v = kVariants[0];
    // Channels 0 to 2 are divided by their scale and compared with a unit Gaussian. Channel 3
    // holds a zero impulse, so its whole output must be exactly zero.
    const double scale[4] = {1, 2, 0.5, 0};
    for (const Path path : kPaths)
        for (const double sigma : {5.0, 15.0}) {
            SCOPED_TRACE(std::string(nameOf(path)) + ", sigma " + std::to_string(sigma));
            // 200 zero pixels on each side of the impulse is over 13 deviations even at 15, so the
            // line's ends barely touch the result.
            const int count = 401, centre = 200;
            std::vector<double> line(count * 4, 0.0);
            for (int c = 0; c < 4; ++c) line[centre * 4 + c] = scale[c];
            const std::vector<double> out = filterLine(path, v, line, smoothing(sigma));
            // Peak of the normalised Gaussian. At deviation 5 it is about 0.0798, so every value
            // must lie within about 1.6e-4 of the curve.
            const double peak = 1 / (sigma * std::sqrt(2 * M_PI));
            double worst = 0;
            for (int i = 0; i < count; ++i) {
                const double g = peak * std::exp(-0.5 * (i - centre) * (i - centre) / (sigma * sigma));
                for (int c = 0; c < 3; ++c) worst = std::fmax(worst, std::fabs(out[i * 4 + c] / scale[c] - g));
                EXPECT_EQ(out[i * 4 + 3], 0.0);
            }
            EXPECT_LT(worst, 2e-3 * peak);
        }
}

// The recursion as defined, one channel of one line at a time: the scalar
// filter all in double, the four-channel one with its taps, edge means,
// seeds and feed-forward in float. Lanes of the four-channel filter never
// mix, so a channel alone gives the same bits.
struct DefinedLine {
    // Borrowed coefficients: the DefinedLine must not outlive the record it is built from.
    const DericheCoefficients& k;
    bool fourChannel;

    // Returns the n outputs starting at `offset`, as the library filter writes them, before any
    // rounding to a sample format.
    std::vector<double> operator()(const std::vector<double>& x, int32_t n, int32_t offset) const {
        return fourChannel ? rgba(x, n, offset) : scalar(x, n, offset);
    }

    // Forward pass over the whole line, then backward pass down to `offset` only, then the two are
    // summed and scaled by norm. Before the line the causal pass sees c0 and y0; past it the
    // backward pass sees c1 and y1.
    std::vector<double> scalar(const std::vector<double>& x, int32_t n, int32_t offset) const {
        const int32_t count = int32_t(x.size());
        // The edge mean uses at most as many samples as there are taps. A line shorter than the
        // taps is averaged whole.
        const size_t m = std::min(size_t(count), k.boundaryTaps.size());
        const auto mean = [&](bool fromEnd) {
            double c = 0, sum = 0;
            for (size_t j = 0; j < m; ++j) {
                c = x[fromEnd ? count - 1 - j : j] * k.boundaryTaps[j] + c;
                sum += k.boundaryTaps[j];
            }
            // Taps that sum to zero (an unknown order's are all zero) leave c, also zero, which
            // means no edge value.
            return sum != 0 ? c / sum : c;
        };
        // Only smoothing seeds its edges. The derivative orders start from zero history and zero
        // samples, as if the line continued with zeros.
        const bool seeded = k.order == DericheOrder::Gaussian;
        // For a constant line c the two seeds add up to c / norm, since (1/norm + n0)/2 + (1/norm
        // − n0)/2 = 1/norm. After the final multiply by norm that gives back exactly c.
        const double c0 = seeded ? mean(false) : 0, y0 = seeded ? ((1 / k.norm) + k.n0) * c0 * 0.5 : 0;
        const auto xAt = [&](int32_t i, double outside) { return i < 0 || i >= count ? outside : x[size_t(i)]; };
        std::vector<double> causal(static_cast<size_t>(count)), work(static_cast<size_t>(count));
        const auto yc = [&](int32_t i) { return i < 0 ? y0 : causal[size_t(i)]; };
        for (int32_t i = 0; i < count; ++i) {
            causal[size_t(i)] = k.n0 * x[size_t(i)] + k.n1 * xAt(i - 1, c0) + k.n2 * xAt(i - 2, c0) +
                                k.n3 * xAt(i - 3, c0) - k.d1 * yc(i - 1) - k.d2 * yc(i - 2) - k.d3 * yc(i - 3) -
                                k.d4 * yc(i - 4);
            work[size_t(i)] = causal[size_t(i)];
        }
        const double c1 = seeded ? mean(true) : 0, y1 = seeded ? ((1 / k.norm) - k.n0) * c1 * 0.5 : 0;
        std::vector<double> anti(static_cast<size_t>(count));
        const auto ya = [&](int32_t i) { return i >= count ? y1 : anti[size_t(i)]; };
        // Outputs below `offset` are never returned, so the backward pass can stop there. The
        // forward pass cannot, because its history starts at sample 0.
        for (int32_t i = count - 1; i >= offset; --i) {
            anti[size_t(i)] = k.m1 * xAt(i + 1, c1) + k.m2 * xAt(i + 2, c1) + k.m3 * xAt(i + 3, c1) +
                              k.m4 * xAt(i + 4, c1) - k.d1 * ya(i + 1) - k.d2 * ya(i + 2) - k.d3 * ya(i + 3) -
                              k.d4 * ya(i + 4);
            work[size_t(i)] = work[size_t(i)] + anti[size_t(i)];
        }
        std::vector<double> out(static_cast<size_t>(n));
        // Only the window offset..offset+n−1 is returned, so offset + n must not exceed count.
        for (int32_t j = 0; j < n; ++j) out[size_t(j)] = work[size_t(offset + j)] * k.norm;
        return out;
    }

    // Same recursion as scalar, but the taps, edge means, seeds and feed-forward sum use float,
    // and the feedback subtracts d4 first and d1 last in double. Matching the bits requires this
    // exact order of additions.
    std::vector<double> rgba(const std::vector<double>& x, int32_t n, int32_t offset) const {
        const int32_t count = int32_t(x.size());
        const size_t m = std::min(size_t(count), k.boundaryTaps.size());
        const auto mean = [&](bool fromEnd) {
            float c = 0, sum = 0;
            for (size_t j = 0; j < m; ++j) {
                const float tap = float(k.boundaryTaps[j]);
                c = float(x[fromEnd ? count - 1 - j : j]) * tap + c;
                sum += tap;
            }
            return sum != 0 ? c / sum : c;
        };
        const bool seeded = k.order == DericheOrder::Gaussian;
        const float normF = float(k.norm), n0F = float(k.n0);
        const float n1F = float(k.n1), n2F = float(k.n2), n3F = float(k.n3);
        const float m1F = float(k.m1), m2F = float(k.m2), m3F = float(k.m3), m4F = float(k.m4);
        const float c0 = seeded ? mean(false) : 0;
        // The seed is formed in float and only then widened, as the filter under test does.
        const double y0 = double(((1 / normF) + n0F) * c0 * 0.5f);
        const auto xAt = [&](int32_t i, float outside) { return i < 0 || i >= count ? outside : float(x[size_t(i)]); };
        std::vector<double> causal(static_cast<size_t>(count)), work(static_cast<size_t>(count));
        const auto yc = [&](int32_t i) { return i < 0 ? y0 : causal[size_t(i)]; };
        for (int32_t i = 0; i < count; ++i) {
            // The feed-forward adds the oldest sample first: n3 term, then n2, n1, and n0 last.
            const float f = ((n3F * xAt(i - 3, c0) + n2F * xAt(i - 2, c0)) + n1F * xAt(i - 1, c0)) + n0F * xAt(i, 0);
            causal[size_t(i)] =
                (((double(f) - k.d4 * yc(i - 4)) - k.d3 * yc(i - 3)) - k.d2 * yc(i - 2)) - k.d1 * yc(i - 1);
            work[size_t(i)] = causal[size_t(i)];
        }
        const float c1 = seeded ? mean(true) : 0;
        const double y1 = double(((1 / normF) - n0F) * c1 * 0.5f);
        std::vector<double> anti(static_cast<size_t>(count));
        const auto ya = [&](int32_t i) { return i >= count ? y1 : anti[size_t(i)]; };
        for (int32_t i = count - 1; i >= offset; --i) {
            const float f =
                ((m4F * xAt(i + 4, c1) + m3F * xAt(i + 3, c1)) + m2F * xAt(i + 2, c1)) + m1F * xAt(i + 1, c1);
            anti[size_t(i)] =
                (((double(f) - k.d4 * ya(i + 4)) - k.d3 * ya(i + 3)) - k.d2 * ya(i + 2)) - k.d1 * ya(i + 1);
            work[size_t(i)] = work[size_t(i)] + anti[size_t(i)];
        }
        std::vector<double> out(static_cast<size_t>(n));
        // The sum is narrowed to float before the float norm multiplies it.
        for (int32_t j = 0; j < n; ++j) out[size_t(j)] = double(float(work[size_t(offset + j)]) * normF);
        return out;
    }
};

// The stored code of an unrounded result: the scalar filter adds 0.5 and
// truncates, the four-channel one rounds the float half to even.
double storedAs(const Variant& v, bool fourChannel, double value) {
    if (v.isFloat()) return double(float(value));
    const double white = v.white;
    if (!fourChannel) {
        const double up = value + 0.5;
        const double v0 = up > 0 ? up : 0;
        return v0 > white ? white : std::trunc(v0);
    }
    const float f = float(value);
    if (std::isnan(f)) return 0;
    if (v.bits == 8) return std::fmin(255.0, std::fmax(0.0, double(std::nearbyint(f))));
    // 16-bit values are shifted into the signed range, rounded and clamped there, then shifted
    // back, so the highest code is 32767 + 32768 = 65535. For 65533 × 0.5: 32766.5 − 32768 = −1.5
    // rounds to −2, which stores 32766.
    double s = std::fmin(32767.0, std::fmax(-32768.0, double(std::nearbyint(f - 32768.0f))));
    // With white 32768, clamping the shifted value at 0 caps the stored code at 32768.
    if (v.white == 32768) s = std::fmin(s, 0.0);
    return s + 32768;
}

// Every order of operations the definition fixes, to the bit: the windows
// and lengths reach the edge means over part and all of a line.
TEST(BlurLine, MatchesTheRecursionAsDefined) {
    // The cases cover a whole line, output windows at interior offsets, a 12-pixel line shorter
    // than the 53 taps, a single pixel, both derivative orders, and order 7, whose taps are all
    // zero.
    const struct {
        int32_t order;
        double sigma;
        int32_t count, n, offset;
    } cases[] = {
        {DericheOrder::Gaussian, 0.7, 60, 60, 0},   {DericheOrder::Gaussian, 4, 90, 41, 17},
        {DericheOrder::Gaussian, 15, 200, 90, 55},  {DericheOrder::Gaussian, 15, 12, 5, 6},
        {DericheOrder::Gaussian, 2.2, 1, 1, 0},     {DericheOrder::FirstDerivative, 3, 40, 20, 10},
        {DericheOrder::SecondDerivative, 3, 40, 40, 0}, {7, 3, 40, 30, 5},
    };
    for (const Path path : kPaths)
        for (const Variant& v : kVariants)
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(nameOf(path)) + " " + v.name + ", order " + std::to_string(c.order) +
                             ", sigma " + std::to_string(c.sigma) + ", " + std::to_string(c.count) + " pixels");
                DericheCoefficients k;
                k.compute(c.order, c.sigma);
                const bool fourChannel = path == Path::FourChannel;
                // The seed changes with each case's length and window, so the cases filter
                // different pixels.
                const std::vector<double> pixels = randomPixels(v, size_t(c.count), unsigned(c.count + c.n));
                std::vector<double> want(size_t(c.n) * 4);
                // Each channel is run through DefinedLine alone and then stored as the path would
                // store it. The comparison after this loop demands exact equality, not a
                // tolerance.
                for (int ch = 0; ch < 4; ++ch) {
                    std::vector<double> channel(static_cast<size_t>(c.count));
                    for (int32_t i = 0; i < c.count; ++i) channel[size_t(i)] = pixels[size_t(i) * 4 + size_t(ch)];
                    const std::vector<double> out = DefinedLine{k, fourChannel}(channel, c.n, c.offset);
                    for (int32_t j = 0; j < c.n; ++j)
                        want[size_t(j) * 4 + size_t(ch)] = storedAs(v, fourChannel, out[size_t(j)]);
                }
                const std::vector<double> got = filterLine(path, v, pixels, c.n, c.offset, k);
                ASSERT_EQ(got.size(), want.size());
                int mismatches = 0;
                for (size_t i = 0; i < got.size(); ++i)
                    if (got[i] != want[i] && ++mismatches <= 3)
                        ADD_FAILURE() << "value " << i << ": " << got[i] << " instead of " << want[i];
            }
}

// A record that passes each sample through and multiplies it by norm, so
// the output step alone decides the result.
DericheCoefficients scaling(double norm) {
    DericheCoefficients k;
    k.n0 = 1;
    k.norm = norm;
    return k;
}

// The per-channel filter rounds halves up, the four-channel one to even;
// both saturate, and NaN stores 0.
TEST(BlurLine, OutputRoundingAndSaturation) {
    // Each row gives a kVariants index, the norm, the input codes and the expected result for each
    // path. For instance 8-bit with norm 2: 128 × 2 = 256 saturates to 255 while 127 gives 254,
    // and 40000 at white 32768 stores 32768.
    const double nan = std::nan("");
    const struct {
        size_t variant;
        double norm;
        std::vector<double> in, perChannel, fourChannels;
    } cases[] = {
        {3, 0.5, {1, 3, 5, 7}, {1, 2, 3, 4}, {0, 2, 2, 4}},
        {1, 0.5, {1, 3, 65533, 65535}, {1, 2, 32767, 32768}, {0, 2, 32766, 32768}},
        {2, 0.5, {1, 3, 65533, 65535}, {1, 2, 32767, 32768}, {0, 2, 32766, 32768}},
        {2, 1, {40000, 32768, 32767, 100}, {32768, 32768, 32767, 100}, {32768, 32768, 32767, 100}},
        {3, 2, {200, 127, 128, 1}, {255, 254, 255, 2}, {255, 254, 255, 2}},
        {3, 1e30, {1, 2, 3, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}},
        {1, 1e30, {1, 2, 3, 65535}, {65535, 65535, 65535, 65535}, {65535, 65535, 65535, 65535}},
        {2, 1e30, {1, 2, 3, 65535}, {32768, 32768, 32768, 32768}, {32768, 32768, 32768, 32768}},
        {3, -1, {1, 2, 3, 255}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {1, -1, {1, 2, 3, 65535}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {3, nan, {1, 2, 3, 255}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {1, nan, {1, 2, 3, 65535}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {2, nan, {1, 2, 3, 65535}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {0, 0.5, {3, -1, 7, 1e6}, {1.5, -0.5, 3.5, 5e5}, {1.5, -0.5, 3.5, 5e5}},
    };
    for (const auto& c : cases) {
        const Variant& v = kVariants[c.variant];
        SCOPED_TRACE(std::string(v.name) + ", norm " + std::to_string(c.norm));
        EXPECT_EQ(filterLine(Path::PerChannel, v, c.in, scaling(c.norm)), c.perChannel);
        EXPECT_EQ(filterLine(Path::FourChannel, v, c.in, scaling(c.norm)), c.fourChannels);
    }
}

// The per-channel filter is the reference here. Both paths filter 150 pixels and write a window of
// 100 starting at 30.
TEST(BlurLine, FourChannelsAgreeWithOneChannelAtATime) {
    for (const Variant& v : kVariants)
        for (const double sigma : {0.7, 4.0, 30.0}) {
            SCOPED_TRACE(std::string(v.name) + ", sigma " + std::to_string(sigma));
            const std::vector<double> line = randomPixels(v, 150, 21);
            const DericheCoefficients k = smoothing(sigma);
            const std::vector<double> a = filterLine(Path::PerChannel, v, line, 100, 30, k);
            const std::vector<double> b = filterLine(Path::FourChannel, v, line, 100, 30, k);
            double worst = 0;
            for (size_t i = 0; i < a.size(); ++i) worst = std::fmax(worst, std::fabs(a[i] - b[i]));
            // Its feed-forward in float coefficients moves the four-channel
            // filter's gain by about 1e-4.
            EXPECT_LE(worst, v.isFloat() ? 1e-4 : v.bits == 16 ? 4.0 : 1.0);
        }
}

// The derivative orders have no edge means: a line filters exactly as if it
// continued with zeros on both sides.
TEST(BlurLine, DerivativeOrdersContinueLinesWithZeros) {
    // Float samples, so no rounding hides a difference.
    const Variant& v = kVariants[0];
    for (const Path path : kPaths)
        for (const int32_t order : {DericheOrder::FirstDerivative, DericheOrder::SecondDerivative}) {
            SCOPED_TRACE(std::string(nameOf(path)) + ", order " + std::to_string(order));
            DericheCoefficients k;
            k.compute(order, 6);
            const std::vector<double> line = randomPixels(v, 30, 9);
            std::vector<double> padded(60 * 4, 0.0);
            // insert adds to the 60 zero pixels, making a 90-pixel line: 25 zeros, the 30 pixels,
            // then 35 zeros. The window at 25 of length 30 lines up with the line alone.
            padded.insert(padded.begin() + 25 * 4, line.begin(), line.end());
            const std::vector<double> alone = filterLine(path, v, line, k);
            EXPECT_EQ(filterLine(path, v, padded, 30, 25, k), alone);
            // Shows the order really changes the result, so the equality above is not trivially
            // met by smoothing.
            EXPECT_NE(alone, filterLine(path, v, line, smoothing(6)));
        }
}

// The impulse sum stops after 1024 values, which from a deviation of about
// 223 up leaves the norm too large.
TEST(BlurLine, VeryWideBlursBrightenAConstant) {
    const Variant& v = kVariants[0];
    // 6001 pixels of 1.0. Pixel 3000 is 3000 samples from each end, so the edges have little
    // effect on it.
    const std::vector<double> line(6001 * 4, 1.0);
    EXPECT_NEAR(filterLine(Path::PerChannel, v, line, smoothing(200))[3000 * 4], 1.0, 1e-3);
    EXPECT_NEAR(filterLine(Path::PerChannel, v, line, smoothing(400))[3000 * 4], 1.01, 2e-3);
}

// Lines side by side, at any strides and output window, give exactly what
// each line gives alone.
TEST(BlurLine, LinesSideBySideEqualEachLineAlone) {
    for (const Path path : kPaths)
        for (const Variant& v : kVariants) {
            SCOPED_TRACE(std::string(nameOf(path)) + " " + v.name);
            // Each line is one pixel of `channels` samples. The four-channel path filters 13 lines
            // together; the per-channel path fills as many as kMaxDericheLines allows.
            const int32_t channels = path == Path::FourChannel ? 4 : 1;
            const int32_t lines = path == Path::FourChannel ? 13 : kMaxDericheLines;
            const int32_t count = 37, n = 20, offset = 9;
            const int64_t sample = channels * v.bytes();
            // Rows of `lines` samples plus some padding, as an image's rows are.
            const int64_t inRow = lines * sample + 3 * v.bytes(), outRow = lines * sample + 5 * v.bytes();
            // Enough whole pixels to cover count rows of inRow bytes. The +3 makes the division by
            // 4 round up.
            const std::vector<double> values = randomPixels(v, size_t(inRow / v.bytes() * count + 3) / 4, 17);
            const std::vector<unsigned char> in = encode(v, values);
            std::vector<unsigned char> together(size_t(outRow * n), 0), alone(together.size(), 0);
            // Scratch of count × lines × 4 doubles, enough for either path and for the single-line
            // calls that reuse it below.
            std::vector<double> work(size_t(count) * size_t(lines) * 4);
            const DericheCoefficients k = smoothing(3.7);

            // The lines' description uses byte strides: rows are inRow and outRow bytes apart, and
            // neighbouring lines sit one sample group apart.
            DericheLines shape;
            shape.count = count;
            shape.n = n;
            shape.offset = offset;
            shape.inStride = inRow;
            shape.outStride = outRow;
            shape.lines = lines;
            shape.inLineStep = shape.outLineStep = sample;
            if (path == Path::FourChannel)
                dericheLinesRgbaByDepth(in.data(), together.data(), work.data(), v.bits, v.white, shape, k.terms());
            else
                dericheLinesByDepth(in.data(), together.data(), work.data(), v.bits, v.white, shape, k.terms());

            for (int32_t l = 0; l < lines; ++l) {
                // The single-line filters take strides in samples, not bytes, hence the division.
                const int32_t inStride = int32_t(inRow / v.bytes()), outStride = int32_t(outRow / v.bytes());
                const unsigned char* from = in.data() + l * sample;
                unsigned char* to = alone.data() + l * sample;
                if (path == Path::FourChannel)
                    dericheLineRgbaByDepth(from, to, work.data(), v.bits, v.white, count, n, inStride, outStride,
                                           offset, k);
                else
                    dericheLineByDepth(from, to, work.data(), v.bits, v.white, count, n, inStride, outStride, offset,
                                       k);
            }
            // Both buffers start zeroed, so the comparison also checks that the row padding
            // matches.
            EXPECT_TRUE(together == alone);
        }
}

}  // namespace

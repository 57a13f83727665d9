// The four-lane logarithm, exponential and power of the SIMD levels kernels,
// against the standard library over grids, at their bounds and at the values
// the kernels rely on. Both builds must give the same bits.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "image/colour/BalanceSimd.h"

namespace {

namespace Z = ZQ::Image;

using Floats = std::vector<float>;
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Copies the float's bytes into an integer, so the exact bit pattern can be compared without
// breaking aliasing rules; fromBits below goes the other way.
uint32_t bitsOf(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}
float fromBits(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Binds one build's pow, log and exp entry points under a name, so each test runs the same inputs
// through every entry of kBuilds.
struct Build {
    const char* name;
    void (*pow)(const float*, const float*, float*, int64_t);
    void (*log)(const float*, float*, int64_t);
    void (*exp)(const float*, float*, int64_t);

    // The result is sized from x and the count comes from x alone, so y must hold at least as many
    // values as x.
    Floats powOf(const Floats& x, const Floats& y) const {
        Floats r(x.size());
        pow(x.data(), y.data(), r.data(), int64_t(x.size()));
        return r;
    }
    Floats logOf(const Floats& x) const {
        Floats r(x.size());
        log(x.data(), r.data(), int64_t(x.size()));
        return r;
    }
    Floats expOf(const Floats& t) const {
        Floats r(t.size());
        exp(t.data(), r.data(), int64_t(t.size()));
        return r;
    }
};
// Two builds, sse2 and sse41; a loop over kBuilds checks each against the same expectations.
const Build kBuilds[] = {{"sse2", Z::sse2::powFloats, Z::sse2::logFloats, Z::sse2::expFloats},
                         {"sse41", Z::sse41::powFloats, Z::sse41::logFloats, Z::sse41::expFloats}};

// Positive normal floats from about 1e-37 to 1e37, a few per octave.
Floats positiveGrid() {
    Floats x;
    // Multiplying by 1.37 from 1e-37 up to 1e37 gives 542 values, about 2.2 per octave. The
    // stepping is done in double so the grid does not drift, and each value is then narrowed to
    // float.
    for (double v = 1e-37; v < 1e37; v *= 1.37) x.push_back(float(v));
    for (float v : {1.0f, 0.5f, 2.0f, 0.70710677f, 0.7071067f, 1.0000001f, 0.99999994f}) x.push_back(v);
    return x;
}

TEST(LevelsPowLanes, LogFollowsTheStandardLogarithm) {
    const Floats x = positiveGrid();
    for (const Build& b : kBuilds) {
        const Floats r = b.logOf(x);
        for (size_t i = 0; i < x.size(); ++i) {
            const double want = std::log(double(x[i]));
            // The tolerance is absolute 2.5e-7 when |log x| is below 1 and relative beyond that.
            // For x = 1e30 the log is about 69.08, so the allowed error is about 1.7e-5.
            EXPECT_NEAR(r[i], want, 2.5e-7 * std::fmax(1.0, std::fabs(want))) << b.name << " log " << x[i];
        }
    }
}

TEST(LevelsPowLanes, LogSpecialValues) {
    const float smallest = std::numeric_limits<float>::min();
    const Floats x{0.0f, -0.0f, -1.0f, -kInf, kNan, 1e-40f, smallest};
    for (const Build& b : kBuilds) {
        const Floats r = b.logOf(x);
        // Zero, negative zero, -1 and -infinity must all give the all-ones pattern, which is a
        // NaN, exactly.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(bitsOf(r[size_t(i)]), 0xFFFFFFFFu) << b.name << " log " << x[size_t(i)];
        // A NaN and a subnormal are taken as the smallest normal float.
        EXPECT_EQ(r[4], r[6]) << b.name;
        EXPECT_EQ(r[5], r[6]) << b.name;
        // -87.336544 is the natural logarithm of the smallest normal float.
        EXPECT_NEAR(r[6], -87.336544, 1e-5) << b.name;
    }
}

TEST(LevelsPowLanes, ExpFollowsTheStandardExponential) {
    Floats t;
    // From -87 to 88 in steps of 0.173 gives about 1012 arguments. The float accumulation drifts,
    // but each expectation is computed from the stored t, so the drift does no harm.
    for (float v = -87.0f; v <= 88.0f; v += 0.173f) t.push_back(v);
    for (const Build& b : kBuilds) {
        const Floats r = b.expOf(t);
        for (size_t i = 0; i < t.size(); ++i) {
            const double want = std::exp(double(t[i]));
            EXPECT_NEAR(r[i], want, 3e-7 * want) << b.name << " exp " << t[i];
        }
    }
}

TEST(LevelsPowLanes, ExpStopsAtItsBounds) {
    // Built from bits so the bound is exact. The first five lanes, NaN included, must clamp to
    // 2.4061436e38, and the last three must give zero.
    const float upper = fromBits(0x42B0C0A5u);
    const Floats t{upper, 89.0f, 1e30f, kInf, kNan, -fromBits(0x42B0C0A5u), -100.0f, -kInf};
    for (const Build& b : kBuilds) {
        const Floats r = b.expOf(t);
        for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(r[size_t(i)], 2.4061436e38f) << b.name << " exp " << t[size_t(i)];
        for (int i = 5; i < 8; ++i) EXPECT_EQ(r[size_t(i)], 0.0f) << b.name << " exp " << t[size_t(i)];
    }
}

// Within a few units in the last place of the exponent's argument, which
// grows with |y log x|.
TEST(LevelsPowLanes, PowFollowsTheStandardPowerOverAGrid) {
    const Floats bases = positiveGrid();
    const float exponents[] = {0.0f, 0.001f, 0.45454547f, 0.5f, 1.0f, 2.0f, 2.2f, 10.0f, 999.99994f};
    for (const Build& b : kBuilds)
        for (float y : exponents) {
            const Floats r = b.powOf(bases, Floats(bases.size(), y));
            for (size_t i = 0; i < bases.size(); ++i) {
                const double want = std::pow(double(bases[i]), double(y));
                const double t = std::fabs(double(y) * std::log(double(bases[i])));
                // Results past the clamp must equal it. Results below 1e-37 are only bounded
                // above, so either a tiny value or zero passes.
                if (want > 2.4061436e38) {
                    EXPECT_FLOAT_EQ(r[i], 2.4061436e38f) << b.name << " " << bases[i] << "^" << y;
                } else if (want < 1e-37) {
                    EXPECT_LE(r[i], 2e-37f) << b.name << " " << bases[i] << "^" << y;
                } else {
                    // The error allowed grows with t. For example, 1e10 raised to 10 gives t of
                    // about 230, which allows a relative error of about 2.8e-5.
                    EXPECT_NEAR(r[i], want, (3.0 + t) * 1.2e-7 * want) << b.name << " " << bases[i] << "^" << y;
                }
            }
        }
}

TEST(LevelsPowLanes, NamedValues) {
    struct Case {
        const char* name;
        float x, y, want;
    };
    const Case cases[] = {
        {"square of a half", 0.5f, 2.0f, 0.25f},
        {"root of 0.04, one unit below 0.2", 0.04f, 0.5f, fromBits(0x3E4CCCCCu)},
        {"one to any power", 1.0f, 999.99994f, 1.0f},
        // A zero base gives what the standard power gives.
        {"zero to a positive power", 0.0f, 0.5f, 0.0f},
        {"zero to the largest power", 0.0f, 999.99994f, 0.0f},
        {"zero to the power zero", 0.0f, 0.0f, 1.0f},
        {"zero to a negative power", 0.0f, -1.0f, kInf},
        {"zero to a NaN power", 0.0f, kNan, kNan},
        {"negative zero", -0.0f, 2.0f, 0.0f},
        // Below black counts as black.
        {"negative base", -0.5f, 0.5f, 0.0f},
        {"negative base, power zero", -0.5f, 0.0f, 1.0f},
        // A NaN base is raised as the smallest normal float.
        {"NaN base", kNan, 0.5f, 1.0842005e-19f},
        {"NaN base, power zero", kNan, 0.0f, 1.0f},
        {"NaN power", 0.5f, kNan, 2.4061436e38f},
        {"beyond the largest float", 1e30f, 3.0f, 2.4061436e38f},
        {"below the smallest float", 1e-30f, 3.0f, 0.0f},
    };
    // Five equal elements span more than one four-lane group.
    for (const Build& b : kBuilds)
        for (const Case& c : cases) {
            // Each case in every lane, so no lane is special.
            const Floats r = b.powOf(Floats(5, c.x), Floats(5, c.y));
            for (float v : r) {
                // EXPECT_FLOAT_EQ never passes for NaN, so a NaN expectation is checked with isnan
                // instead.
                if (std::isnan(c.want))
                    EXPECT_TRUE(std::isnan(v)) << b.name << ", " << c.name;
                else
                    EXPECT_FLOAT_EQ(v, c.want) << b.name << ", " << c.name;
            }
        }
    // EXPECT_FLOAT_EQ allows four units in the last place, so this pins the exact bits the case
    // above names.
    EXPECT_EQ(bitsOf(kBuilds[0].powOf({0.04f}, {0.5f})[0]), 0x3E4CCCCCu);
}

TEST(LevelsPowLanes, BuildsGiveTheSameBits) {
    Floats x = positiveGrid(), y;
    // The exponents cycle from 0 to 8.14. Each special base appended below is paired with the
    // exponent inserted at the same position.
    for (size_t i = 0; i < x.size(); ++i) y.push_back(float(i % 23) * 0.37f);
    x.insert(x.end(), {0.0f, -1.0f, kNan, kInf, 1e-40f});
    y.insert(y.end(), {0.5f, 2.0f, 0.5f, 0.5f, 2.0f});
    const Floats a = kBuilds[0].powOf(x, y), b = kBuilds[1].powOf(x, y);
    const Floats la = kBuilds[0].logOf(x), lb = kBuilds[1].logOf(x);
    const Floats ea = kBuilds[0].expOf(y), eb = kBuilds[1].expOf(y);
    for (size_t i = 0; i < x.size(); ++i) {
        // Comparing bits rather than values also tells the two zeros apart and lets NaN results be
        // compared at all.
        EXPECT_EQ(bitsOf(a[i]), bitsOf(b[i])) << x[i] << "^" << y[i];
        EXPECT_EQ(bitsOf(la[i]), bitsOf(lb[i])) << "log " << x[i];
        EXPECT_EQ(bitsOf(ea[i]), bitsOf(eb[i])) << "exp " << y[i];
    }
}

}  // namespace

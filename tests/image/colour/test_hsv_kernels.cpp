// The HSV kernel in its portable, SSE2, SSSE3 and SSE4.1 builds: worked
// values alone and four at a time, every row position and alignment, each
// build against its own rounding and the builds against each other.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "host/Exception.h"
#include "image/colour/HsvKernels.h"
#include "tests/image/colour/HsvTestModel.h"

namespace {

using namespace hsvtest;

template <class T>
using Px = std::array<T, 4>;

template <class T>
Px<T> readPx(const unsigned char* p) {
    Px<T> px;
    std::memcpy(px.data(), p, sizeof px);
    return px;
}

template <class T>
void writePx(unsigned char* p, const Px<T>& px) {
    std::memcpy(p, px.data(), sizeof px);
}

// Runs build over a row of n copies of pixel with the output on a 16-byte
// boundary, so a SIMD build takes every whole group of four together.
template <class T>
std::vector<Px<T>> runRow(const BuildInfo& b, const HsvccOp& op, const Px<T>& pixel, int n) {
    const Rect bounds{0, 0, n, 1};
    Pixels in(bounds, sizeof(Px<T>), 0), out(bounds, sizeof(Px<T>), 0);
    for (int x = 0; x < n; ++x) writePx(in.data() + x * sizeof(Px<T>), pixel);
    Reports progress;
    EXPECT_TRUE(b.entry<T>()(out.view, in.view, bounds, progress, op.hueShift, op.saturation, op.value));
    std::vector<Px<T>> row;
    for (int x = 0; x < n; ++x) row.push_back(readPx<T>(out.data() + x * sizeof(Px<T>)));
    return row;
}

template <class T>
struct Worked {
    const char* what;
    HsvccOp op;
    Px<T> in;
    Px<T> alone;   // the single-pixel function, as the portable kernel
    Px<T> inFour;  // the four-pixel step of the SIMD builds
};

// A row of 3 goes entirely through single pixels; a row of 4 on a 16-byte
// boundary is one four-pixel step in the SIMD builds.
template <class T>
void expectWorked(const Worked<T>& c) {
    for (const BuildInfo& b : kBuilds) {
        SCOPED_TRACE(::testing::Message() << b.name << ": " << c.what);
        for (const Px<T>& px : runRow<T>(b, c.op, c.in, 3)) EXPECT_EQ(px, c.alone);
        const Px<T>& four = b.build == Build::Portable ? c.alone : c.inFour;
        for (const Px<T>& px : runRow<T>(b, c.op, c.in, 4)) EXPECT_EQ(px, four);
    }
}

TEST(HsvKernels, WorkedValues8Bit) {
    const Worked<uint8_t> cases[] = {
        {"the effect's grey is the largest channel", {0, 0, 1}, {200, 50, 30, 77}, {200, 200, 200, 77},
         {200, 200, 200, 77}},
        {"grey stays grey under a hue shift", {0.3f, 1, 1}, {90, 90, 90, 5}, {90, 90, 90, 5}, {90, 90, 90, 5}},
        {"black stays black", {0.6f, 2, 3}, {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}},
        {"red wins a tie with green", {0.5f, 1, 1}, {255, 255, 0, 9}, {0, 0, 255, 9}, {0, 0, 255, 9}},
        {"a third of a turn moves red to green", {1.0f / 3, 1, 1}, {255, 0, 0, 1}, {0, 255, 0, 1}, {0, 255, 0, 1}},
        {"channels above white clamp", {0, 0.5f, 2}, {200, 100, 50, 40}, {255, 255, 250, 40}, {255, 255, 250, 40}},
        {"a full turn wraps back", {1.0f, 1, 1}, {255, 0, 0, 3}, {255, 0, 0, 3}, {255, 0, 0, 3}},
        // Alone the hue wraps once and sector 7 takes the last row; four
        // at a time it wraps into [0, 1) and sector 1 applies.
        {"a shift past two turns", {2.25f, 1, 1}, {255, 0, 0, 200}, {255, 127, 0, 200}, {128, 255, 0, 200}},
        // 127.5 truncates alone and rounds four at a time.
        {"half of white", {0, 0, 0.5f}, {255, 255, 255, 255}, {127, 127, 127, 255}, {128, 128, 128, 255}},
        // Stores saturate whatever the size of the value, and NaN stores 0.
        {"a huge value stores white", {0.1f, 1, 1e30f}, {200, 100, 50, 6}, {255, 255, 255, 6}, {255, 255, 255, 6}},
        {"a NaN value stores black", {0, 0, std::numeric_limits<float>::quiet_NaN()}, {200, 100, 50, 6},
         {0, 0, 0, 6}, {0, 0, 0, 6}},
    };
    for (const auto& c : cases) expectWorked(c);
}

TEST(HsvKernels, WorkedValues16Bit) {
    const Worked<uint16_t> cases[] = {
        {"white blue makes white", {0, 0, 1}, {123, 4567, 65535, 999}, {65535, 65535, 65535, 999},
         {65535, 65535, 65535, 999}},
        {"grey stays grey under a hue shift", {0.7f, 1, 1}, {300, 300, 300, 0}, {300, 300, 300, 0},
         {300, 300, 300, 0}},
        {"red wins a tie with green", {0.5f, 1, 1}, {65535, 65535, 0, 1}, {0, 0, 65535, 1}, {0, 0, 65535, 1}},
        {"a huge value stores white", {0.1f, 1, 1e30f}, {200, 100, 50, 6}, {65535, 65535, 65535, 6},
         {65535, 65535, 65535, 6}},
        {"a NaN value stores black", {0, 0, std::numeric_limits<float>::quiet_NaN()}, {200, 100, 50, 6},
         {0, 0, 0, 6}, {0, 0, 0, 6}},
    };
    for (const auto& c : cases) expectWorked(c);
}

// 95 x 0.3 comes to 28.5000019 in units of white: truncated alone; four at a
// time SSE4.1 rounds it to 29, while the older builds' pack subtracts 32768
// first, which drops the fraction's low bits and leaves a tie that rounds to 28.
TEST(HsvKernels, SixteenBitPackOfTheOlderBuildsLosesFractionBits) {
    const HsvccOp op{0, 0, 0.3f};
    const Px<uint16_t> in{95, 95, 95, 65535};
    for (const BuildInfo& b : kBuilds) {
        SCOPED_TRACE(b.name);
        const uint16_t four = b.build == Build::Sse41 ? 29 : 28;
        for (const auto& px : runRow<uint16_t>(b, op, in, 4)) EXPECT_EQ(px, (Px<uint16_t>{four, four, four, 65535}));
        for (const auto& px : runRow<uint16_t>(b, op, in, 3)) EXPECT_EQ(px, (Px<uint16_t>{28, 28, 28, 65535}));
    }
}

TEST(HsvKernels, WorkedValuesFloatAreNotClamped) {
    const Worked<float> cases[] = {
        {"outside [0, 1]", {0.1f, 1, 1}, {2.0f, 0.5f, -0.25f, 7.0f}, {2.0f, 1.85000014f, -0.25f, 7.0f},
         {2.0f, 1.85000014f, -0.25f, 7.0f}},
        {"the effect's grey", {0, 0, 1}, {0.25f, -3.0f, 1.5f, -1.0f}, {1.5f, 1.5f, 1.5f, -1.0f},
         {1.5f, 1.5f, 1.5f, -1.0f}},
    };
    for (const auto& c : cases) expectWorked(c);
}

// --- every row position, every alignment ---

struct Layout {
    size_t outMisalign, inMisalign;  // bytes past a 64-byte boundary
    size_t padding;                  // bytes after each row
    bool inPlace;
};

const Layout kLayouts[] = {
    {0, 0, 0, false}, {4, 0, 0, false}, {8, 8, 4, false}, {12, 4, 0, false}, {1, 3, 0, false},
    {2, 0, 6, false}, {0, 8, 0, true},  {4, 4, 12, true}, {3, 3, 1, true},
};

// Random pixels, with some exact ties and greys between the channels; the
// padding gets random bytes too.
template <class T>
void fillRandom(Pixels& pixels, std::mt19937& random) {
    for (size_t i = 0; i < pixels.bytes; ++i) pixels.data()[i] = static_cast<unsigned char>(random());
    const ImageView& v = pixels.view;
    for (int64_t y = 0; y < height(v.bounds); ++y)
        for (int64_t x = 0; x < width(v.bounds); ++x) {
            unsigned char* p = pixels.data() + y * v.rowBytes + x * int64_t(sizeof(Px<T>));
            Px<T> px = readPx<T>(p);
            if constexpr (std::is_same_v<T, float>) {
                std::uniform_real_distribution<float> value(-0.5f, 2.0f);
                for (float& c : px) c = random() % 8 == 0 ? float(random() % 3) * 0.5f : value(random);
            }
            if (random() % 6 == 0) px[random() % 2] = px[2];
            writePx(p, px);
        }
}

// One run of a build over random pixels in the given layout: the input,
// and the output the build wrote.
template <class T>
struct Run {
    Run(const BuildInfo& b, const HsvccOp& op, const Layout& layout, const Rect& bounds, unsigned seed)
        : in(bounds, sizeof(Px<T>), layout.inMisalign, layout.padding),
          out(bounds, sizeof(Px<T>), layout.outMisalign, layout.padding) {
        std::mt19937 random(seed);
        fillRandom<T>(in, random);
        original = in.contents();
        Pixels& target = layout.inPlace ? in : out;
        Reports progress;
        b.entry<T>()(target.view, in.view, bounds, progress, op.hueShift, op.saturation, op.value);
        written = target.contents();
        outView = target.view;
    }
    Pixels in, out;
    std::vector<unsigned char> original, written;
    ImageView outView;
};

const HsvccOp kOps[] = {
    {0, 0, 1},        {0.25f, 1, 1},     {-0.4f, 0.6f, 1.3f}, {0.9f, 1.5f, 0.8f}, {0.5f, 0, 0.5f},
    {2.25f, 1, 1},    {-1.75f, 0.7f, 1}, {1.0f, 1, 1},        {0, 1, 1},          {0.1f, 1, 1e30f},
    {0.3f, 2, -1.0f}, {std::numeric_limits<float>::quiet_NaN(), 1, 1},
};

template <class T>
void expectEveryBuildMatchesItsModel() {
    const Rect bounds{-3, 5, 14, 9};
    unsigned seed = 1;
    for (const BuildInfo& b : kBuilds)
        for (const HsvccOp& op : kOps)
            for (const Layout& layout : kLayouts) {
                SCOPED_TRACE(::testing::Message() << b.name << " op (" << op.hueShift << ", " << op.saturation
                                                  << ", " << op.value << ") out+" << layout.outMisalign << " in+"
                                                  << layout.inMisalign << (layout.inPlace ? " in place" : ""));
                Run<T> run(b, op, layout, bounds, ++seed);
                Pixels source(bounds, sizeof(Px<T>), 0, layout.padding);
                std::copy(run.original.begin(), run.original.end(), source.data());
                Pixels expected(bounds, sizeof(Px<T>), 0, layout.padding);
                if (layout.inPlace) std::copy(run.original.begin(), run.original.end(), expected.data());
                modelRows<T>(b.build, run.outView, expected.view, source.view, bounds, op);
                EXPECT_EQ(run.written, expected.contents());
            }
}

TEST(HsvKernels, EachBuildRoundsItsOwnWayAtEveryRowPosition8Bit) { expectEveryBuildMatchesItsModel<uint8_t>(); }
TEST(HsvKernels, EachBuildRoundsItsOwnWayAtEveryRowPosition16Bit) { expectEveryBuildMatchesItsModel<uint16_t>(); }
TEST(HsvKernels, EachBuildRoundsItsOwnWayAtEveryRowPositionFloat) { expectEveryBuildMatchesItsModel<float>(); }

// The effect's setting: every channel becomes the largest one, in every
// build, whichever path a pixel takes.
template <class T>
void expectLargestChannel() {
    for (const BuildInfo& b : kBuilds)
        for (const Layout& layout : kLayouts)
            for (int w : {1, 3, 4, 5, 7, 8, 11}) {
                SCOPED_TRACE(::testing::Message() << b.name << " width " << w << " out+" << layout.outMisalign);
                const Rect bounds{0, 0, w, 3};
                Run<T> run(b, HsvccOp{0, 0, 1}, layout, bounds, unsigned(w));
                for (size_t y = 0; y < 3; ++y)
                    for (size_t x = 0; x < size_t(w); ++x) {
                        const size_t at = y * size_t(run.outView.rowBytes) + x * sizeof(Px<T>);
                        const Px<T> in = readPx<T>(&run.original[at]);
                        const Px<T> out = readPx<T>(&run.written[at]);
                        const T M = std::max({in[0], in[1], in[2]});
                        EXPECT_EQ(out, (Px<T>{M, M, M, in[3]})) << "pixel " << x << "," << y;
                    }
            }
}

TEST(HsvKernels, EffectSettingGivesTheLargestChannelEverywhere8Bit) { expectLargestChannel<uint8_t>(); }
TEST(HsvKernels, EffectSettingGivesTheLargestChannelEverywhere16Bit) { expectLargestChannel<uint16_t>(); }
TEST(HsvKernels, EffectSettingGivesTheLargestChannelEverywhereFloat) { expectLargestChannel<float>(); }

// Both conversions give back every integer code, alpha included.
template <class T>
void expectEveryCodeRoundTrips() {
    const int codes = int(T(~T(0))) + 1;
    const Rect bounds{0, 0, codes, 1};
    Pixels in(bounds, sizeof(Px<T>), 0);
    for (int c = 0; c < codes; ++c) writePx(in.data() + size_t(c) * sizeof(Px<T>), Px<T>{T(c), T(c), T(c), T(c)});
    for (const BuildInfo& b : kBuilds)
        for (size_t misalign : {size_t(0), sizeof(T) * 4}) {
            SCOPED_TRACE(::testing::Message() << b.name << " out+" << misalign);
            Pixels out(bounds, sizeof(Px<T>), misalign);
            Reports progress;
            b.entry<T>()(out.view, in.view, bounds, progress, 0, 0, 1);
            EXPECT_EQ(out.contents(), in.contents());
        }
}

TEST(HsvKernels, EveryCodeRoundTripsInBothPaths8Bit) { expectEveryCodeRoundTrips<uint8_t>(); }
TEST(HsvKernels, EveryCodeRoundTripsInBothPaths16Bit) { expectEveryCodeRoundTrips<uint16_t>(); }

// --- the builds against each other ---

template <class T>
std::vector<T> channels(const std::vector<unsigned char>& bytes) {
    std::vector<T> values(bytes.size() / sizeof(T));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));
    return values;
}

// Largest difference between two runs, and how many channels differ.
template <class T>
std::pair<double, size_t> compare(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b,
                                  double scaleFloat) {
    const std::vector<T> x = channels<T>(a), y = channels<T>(b);
    double worst = 0;
    size_t differing = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        if (std::memcmp(&x[i], &y[i], sizeof(T)) == 0) continue;
        ++differing;
        double diff = std::fabs(double(x[i]) - double(y[i]));
        if (std::is_same_v<T, float>) diff /= std::max({1.0, std::fabs(double(x[i])), scaleFloat});
        worst = std::max(worst, diff);
    }
    return {worst, differing};
}

// Hue shifts within a turn, so the one wrap of single pixels and the
// three of the four-pixel step agree.
const HsvccOp kInTurnOps[] = {{0.25f, 1, 1}, {-0.4f, 0.6f, 1.3f}, {0.9f, 1.5f, 0.8f}, {0.5f, 0, 0.5f},
                              {0.05f, 0.3f, 1}};

template <class T>
void expectBuildsAgree() {
    const Rect bounds{0, 0, 64, 64};
    const Layout aligned{0, 0, 0, false};
    const auto& portable = kBuilds[0];
    const auto& sse2 = kBuilds[1];
    const auto& ssse3 = kBuilds[2];
    const auto& sse41 = kBuilds[3];
    size_t sse41Differing = 0, channelsSeen = 0;
    for (const HsvccOp& op : kInTurnOps) {
        SCOPED_TRACE(::testing::Message() << "op (" << op.hueShift << ", " << op.saturation << ", " << op.value
                                          << ")");
        const unsigned seed = 77;
        const Run<T> p(portable, op, aligned, bounds, seed), a(sse2, op, aligned, bounds, seed),
            b(ssse3, op, aligned, bounds, seed), c(sse41, op, aligned, bounds, seed);
        // SSE2 and SSSE3 differ only in how they transpose.
        EXPECT_EQ(a.written, b.written);
        const auto [sse41Worst, differing] = compare<T>(c.written, a.written, 0);
        if (std::is_same_v<T, uint16_t>) {
            EXPECT_LE(sse41Worst, 1.0);  // the bias of the older builds' 16-bit pack
            sse41Differing += differing;
            channelsSeen += a.written.size() / sizeof(T);
        } else {
            EXPECT_EQ(differing, 0u);
        }
        // Against the portable kernel: rounding against truncation, and the
        // step's reciprocal and 1/6 product in the last bits.
        for (const Run<T>* simd : {&a, &c}) {
            const double bound = std::is_same_v<T, float> ? 1e-5 : 1.0;
            EXPECT_LE(compare<T>(simd->written, p.written, std::fabs(op.value) * 2.0).first, bound);
        }
    }
    if (std::is_same_v<T, uint16_t>) {
        EXPECT_LT(sse41Differing * 100, channelsSeen);
    }
}

TEST(HsvKernels, BuildsAgreeWithinTheirDocumentedDifferences8Bit) { expectBuildsAgree<uint8_t>(); }
TEST(HsvKernels, BuildsAgreeWithinTheirDocumentedDifferences16Bit) { expectBuildsAgree<uint16_t>(); }
TEST(HsvKernels, BuildsAgreeWithinTheirDocumentedDifferencesFloat) { expectBuildsAgree<float>(); }

// --- the row frame ---

TEST(HsvKernels, ReportsAfterRowsZero32And64AndNothingForNoRows) {
    const struct {
        Rect band;
        std::vector<std::vector<int64_t>> calls;
    } cases[] = {
        {{0, 0, 6, 69}, {{0, 69}, {32, 69}, {64, 69}}},
        {{0, 3, 6, 39}, {{0, 36}, {32, 36}}},
        {{2, 0, 2, 1}, {{0, 1}}},  // no columns, still a row
        {{0, 4, 6, 4}, {}},
    };
    const Rect bounds{0, 0, 6, 69};
    for (const BuildInfo& b : kBuilds)
        for (const auto& c : cases) {
            SCOPED_TRACE(b.name);
            Pixels in(bounds, 4, 0), out(bounds, 4, 0);
            std::fill(out.data(), out.data() + out.bytes, 0xAB);
            const std::vector<unsigned char> before = out.contents();
            Reports progress;
            b.entry8(out.view, in.view, c.band, progress, 0.5f, 1, 1);
            EXPECT_EQ(progress.calls, c.calls);
            if (c.calls.empty() || c.band.x1 == c.band.x2) {
                EXPECT_EQ(out.contents(), before);
            }
        }
}

// A stop thrown from a report ends the band; the rows before it stay written.
TEST(HsvKernels, InterruptedLeavesTheReportedRowWritten) {
    struct Stop : Progress {
        void setProgress(int64_t, int64_t) override { throw ZQ::Interrupted(); }
    };
    const Rect bounds{0, 0, 9, 3};
    for (const BuildInfo& b : kBuilds) {
        SCOPED_TRACE(b.name);
        Pixels in(bounds, 4, 0), out(bounds, 4, 0);
        std::fill(in.data(), in.data() + in.bytes, 0xFF);
        Stop stop;
        EXPECT_THROW(b.entry8(out.view, in.view, bounds, stop, 0, 0, 1), ZQ::Interrupted);
        const std::vector<unsigned char> written = out.contents();
        EXPECT_EQ(std::count(written.begin(), written.begin() + 36, 0xFF), 36);
        EXPECT_EQ(std::count(written.begin() + 36, written.end(), 0), 72);
    }
}

}  // namespace

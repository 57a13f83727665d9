// The levels filter: its settings, how merging compares it, its device
// parameters, and its bands, which must run the build the processor ceiling
// allows (a derived filter's scale and offset included) on the host's threads.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "host/Sysctl.h"
#include "support/SimdCeilings.h"
#include "image/FilterLayer.h"
#include "image/colour/BalanceFilter.h"
#include "image/colour/BalanceKernels.h"
#include "image/colour/BalanceSimd.h"
#include "support/StubEffect.h"
#include "tools/testhost/TestHost.h"

namespace {

using namespace ZQ::Image;
using ZQ::Platform::SimdCeiling;

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// Copies the float's bytes so that EXPECT_EQ compares bit patterns. Unlike ==, this tells -0 from
// +0 and lets a NaN match the same NaN.
uint32_t bitsOf(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

using support::CeilingGuard;

// The BalanceFilter constructor arguments that follow the input, in the constructor's order, so
// that make can pass them straight through.
struct Settings {
    bool clampWhite;
    float inLow, inHigh, outLow, outHigh, gamma;
};

// The new filter adds itself to input's consumers (NameInPlaceAndInput checks this), so every test
// keeps the leaf alive for as long as the filter.
std::unique_ptr<BalanceFilter> make(FilterBase* input, const Settings& s) {
    return std::make_unique<BalanceFilter>(input, s.clampWhite, s.inLow, s.inHigh, s.outLow, s.outHigh, s.gamma);
}

// The expected scale is (outHigh - outLow) / (inHigh - inLow) in single precision and the offset
// is outLow - inLow * scale. For the identity that gives 1 and 0, and for the falling curve (0 -
// 1) / (1 - 0) = -1 with offset 1. A positive slope above 255 is capped at 255: equal input levels
// divide by zero and give 255 with offset 0.1 - 0.25 * 255. The negative slope of the steep
// falling curve stays at about -1000.
TEST(LevelsFilter, ScaleAndOffset) {
    struct Case {
        const char* name;
        float inLow, inHigh, outLow, outHigh;
        float scale, offset;
    };
    const Case cases[] = {
        {"effect's matte", 0.11f, 0.165f, 0.0f, 1.0f, 18.181816f, -1.9999998f},
        {"effect's darker matte", 0.11f, 0.165f, 0.0f, 0.2f, 3.6363633f, -0.39999995f},
        {"identity", 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f},
        {"equal input levels", 0.25f, 0.25f, 0.1f, 0.9f, 255.0f, 0.1f - 0.25f * 255.0f},
        {"falling curve", 0.0f, 1.0f, 1.0f, 0.0f, -1.0f, 1.0f},
        // -1 / 0.001f rounds to the float just above -1000.
        {"steep falling curve keeps its slope", 0.0f, 0.001f, 1.0f, 0.0f, -999.99994f, 1.0f},
        {"slope capped at 255", 0.5f, 0.501f, 0.0f, 1.0f, 255.0f, -127.5f},
    };
    // Each case gets a fresh filter over a 1 by 1 leaf, with clampWhite false and gamma 1, so only
    // the four levels vary.
    for (const Case& c : cases) {
        FilterLayer leaf{Rect{0, 0, 1, 1}};
        BalanceFilter filter(&leaf, false, c.inLow, c.inHigh, c.outLow, c.outHigh, 1.0f);
        float so[2];
        // Writes the scale into so[0] and the offset into so[1].
        filter.scaleAndOffset(so);
        // Bit for bit: the worked values are single-precision results.
        EXPECT_EQ(bitsOf(so[0]), bitsOf(c.scale)) << c.name << ": " << so[0];
        EXPECT_EQ(bitsOf(so[1]), bitsOf(c.offset)) << c.name << ": " << so[1];
    }
    // A NaN level compares unequal and its NaN slope passes the cap.
    FilterLayer leaf{Rect{0, 0, 1, 1}};
    BalanceFilter filter(&leaf, false, kNan, 1.0f, 0.0f, 1.0f, 1.0f);
    float so[2];
    filter.scaleAndOffset(so);
    EXPECT_TRUE(std::isnan(so[0]));
}

// The power is 1 / gamma, so 2 gives 0.5 and 0.0011 gives the float quotient 1 / 0.0011. Gammas of
// 0.001 or less, zero, negative gammas and NaN all give the float just below 1000. An infinite
// gamma gives 0.
TEST(LevelsFilter, PowerFromGamma) {
    const float justBelow1000 = 999.99994f;
    // Pins the literal to its bit pattern, so the table below compares against exactly this float.
    EXPECT_EQ(bitsOf(justBelow1000), 0x4479FFFFu);
    const struct {
        float gamma, power;
    } cases[] = {{2.0f, 0.5f},          {0.5f, 2.0f},          {0.0011f, 1.0f / 0.0011f},
                 {0.001f, justBelow1000}, {0.0f, justBelow1000}, {-2.0f, justBelow1000},
                 {kNan, justBelow1000},  {std::numeric_limits<float>::infinity(), 0.0f}};
    // EXPECT_EQ on floats is exact. Because NaN and non-positive gammas map to a finite power,
    // every row can be compared this way.
    for (const auto& c : cases) EXPECT_EQ(balancePower(c.gamma), c.power) << "gamma " << c.gamma;
}

TEST(LevelsFilter, NameInPlaceAndInput) {
    FilterLayer leaf{Rect{0, 0, 1, 1}};
    // clampWhite is true here, which shows the flag does not change the name, the in-place answer
    // or the wiring.
    BalanceFilter filter(&leaf, true, 0.11f, 0.165f, 0.0f, 1.0f, 1.0f);
    EXPECT_STREQ(filter.name(), "balance");
    EXPECT_TRUE(filter.canProcessInPlace(0));
    // Building the filter links it both ways: the leaf becomes its only input, and the filter
    // becomes the leaf's only consumer.
    ASSERT_EQ(filter.inputs.size(), 1u);
    EXPECT_EQ(filter.inputs[0], &leaf);
    ASSERT_EQ(leaf.consumers.size(), 1u);
    EXPECT_EQ(leaf.consumers[0], &filter);
    EXPECT_FALSE(filter.auxProgram);
}

// Merging may replace one levels node by another only when every setting matches.
TEST(LevelsFilter, EquivalentOnlyWithEverySettingEqual) {
    FilterLayer leaf{Rect{0, 0, 1, 1}};
    // The base has a gamma other than 1, so the gamma setting also takes part in the comparison.
    const Settings base{true, 0.11f, 0.165f, 0.0f, 1.0f, 2.2f};
    const auto a = make(&leaf, base);
    EXPECT_TRUE(a->isEquivalent(*make(&leaf, base)));
    Settings nanGamma = base;
    nanGamma.gamma = kNan;
    // Two filters with NaN gamma must count as equivalent, which a plain float == on gamma would
    // refuse.
    EXPECT_TRUE(make(&leaf, nanGamma)->isEquivalent(*make(&leaf, nanGamma)));

    // Six copies of the base, each with exactly one field changed, in Settings order, so index i
    // in a failure message names the field.
    std::vector<Settings> others(6, base);
    others[0].clampWhite = false;
    others[1].inLow = 0.12f;
    others[2].inHigh = 0.166f;
    others[3].outLow = 0.01f;
    others[4].outHigh = 0.2f;
    others[5].gamma = 1.0f;
    for (size_t i = 0; i < others.size(); ++i) {
        const auto b = make(&leaf, others[i]);
        EXPECT_FALSE(a->isEquivalent(*b)) << "setting " << i;
        // Both directions are checked, so a comparison that looks at only one side's fields would
        // fail.
        EXPECT_FALSE(b->isEquivalent(*a)) << "setting " << i;
    }
    // A node that is not a levels filter, here the leaf itself, is never equivalent.
    EXPECT_FALSE(a->isEquivalent(leaf));
}

// With input levels 0..0.5 and output levels 0.25..0.75, the scale is (0.75 - 0.25) / (0.5 - 0) =
// 1 and the offset is 0.25 - 0 * 1 = 0.25. The fourth slot holds scale 1 and offset 0, which leave
// alpha as it is.
TEST(LevelsFilter, DeviceParameters) {
    FilterLayer leaf{Rect{0, 0, 1, 1}};
    // Reads a parameter's values as four floats, whatever its declared type.
    auto floatsOf = [](const ProgramParam& p) {
        std::vector<float> v(4);
        std::memcpy(v.data(), p.values, sizeof p.values);
        return v;
    };
    for (const float gamma : {1.0f, 2.0f, kNan}) {
        BalanceFilter filter(&leaf, false, 0.0f, 0.5f, 0.25f, 0.75f, gamma);
        // There is room for scale, offset, gamma and an entry with a null name that ends the list.
        ProgramParam params[4];
        const bool gammaProgram = filter.deviceProgramParams(params);
        // NaN != 1.0f is true, so a NaN gamma also asks for the gamma program.
        EXPECT_EQ(gammaProgram, gamma != 1.0f) << gamma;
        EXPECT_STREQ(params[0].name, "scale");
        EXPECT_EQ(params[0].type, 4);
        EXPECT_EQ(floatsOf(params[0]), (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f}));
        EXPECT_STREQ(params[1].name, "offset");
        EXPECT_EQ(params[1].type, 4);
        EXPECT_EQ(floatsOf(params[1]), (std::vector<float>{0.25f, 0.25f, 0.25f, 0.0f}));
        if (gammaProgram) {
            EXPECT_STREQ(params[2].name, "gamma");
            EXPECT_EQ(params[2].type, 1);
            // The device receives balancePower(gamma), the reciprocal, not the gamma itself.
            EXPECT_EQ(floatsOf(params[2])[0], balancePower(gamma));
            EXPECT_EQ(params[3].name, nullptr);
        } else {
            EXPECT_EQ(params[2].name, nullptr);
        }
    }
}

// --- bands ---

enum class Build { Portable, Sse2, Sse41 };

struct CeilingCase {
    const char* name;
    SimdCeiling ceiling;
    Build build;  // no SSSE3 build: that ceiling runs SSE2
};
// Each processor ceiling and the build the filter is expected to run under it. With no ceiling
// (None) it runs the SSE4.1 build, the same as under Sse41.
const CeilingCase kCeilings[] = {{"portable", SimdCeiling::Portable, Build::Portable},
                                 {"sse2", SimdCeiling::Sse2, Build::Sse2},
                                 {"ssse3", SimdCeiling::Ssse3, Build::Sse2},
                                 {"sse41", SimdCeiling::Sse41, Build::Sse41},
                                 {"none", SimdCeiling::None, Build::Sse41}};

// Integer white is the type's maximum (255 or 65535); float white is 1.
template <class T>
constexpr float whiteOf() {
    return std::is_same_v<T, float> ? 1.0f : float(std::numeric_limits<T>::max());
}

// The band through one build's entry, called directly.
template <class T>
void runBuild(Build b, bool clamp, bool gamma, const ImageView& out, const ImageView& in, float s, float o,
              float p) {
    // A progress sink that ignores every report.
    struct : Progress {
        void setProgress(int64_t, int64_t) override {}
    } progress;
    // The band is the whole output, so in must cover out's bounds.
    const Rect band = out.bounds;
    if (b == Build::Portable) {
        // The portable op takes its offset in stored units: an offset of 0.25 becomes 63.75 at 8
        // bits. The SIMD entries take it in units of white.
        const BalanceOp op{s, o * whiteOf<T>(), p};
        auto* kernel = clamp ? (gamma ? balanceClampGammaRows<T> : balanceClampLinearRows<T>)
                             : (gamma ? balanceGammaRows<T> : balanceLinearRows<T>);
        kernel(out, SourceAccessor{in}, band, op, progress);
    } else if (gamma) {
        // Any build other than Sse41 goes through the SSE2 entries; this matches the ssse3 row of
        // kCeilings.
        auto* entry = b == Build::Sse41 ? (clamp ? sse41::balanceClampGamma<T> : sse41::balanceGamma<T>)
                                        : (clamp ? sse2::balanceClampGamma<T> : sse2::balanceGamma<T>);
        entry(out, in, band, progress, s, o, p);
    } else {
        auto* entry = b == Build::Sse41 ? (clamp ? sse41::balanceClampLinear<T> : sse41::balanceLinear<T>)
                                        : (clamp ? sse2::balanceClampLinear<T> : sse2::balanceLinear<T>);
        entry(out, in, band, progress, s, o);
    }
}

struct LevelsBandsTest : ::testing::Test {
    // Attaches the adaptor to the test host's effect, which lets renderCpu run under the host,
    // including the thread count the tests set.
    LevelsBandsTest() { adaptor.attach(host.ofxHost(), effect.handle(), nullptr, nullptr); }

    // An RGBA layer over bounds at an odd address with odd row bytes.
    struct Layer {
        // Row bytes are the packed width plus 3, and data starts one byte into the storage. For
        // example, bounds 33 pixels wide at 8 bits give 135 row bytes, so later rows start at odd
        // offsets too. The extra byte at the end makes room for that one-byte shift.
        Layer(support::StubEffect& adaptor, const Rect& bounds, int32_t depth) : layer(&adaptor) {
            const int32_t channel = depth == 8 ? 1 : depth == 16 ? 2 : 4;
            layer.bounds = bounds;
            layer.bitDepth = depth;
            layer.components = 4;
            layer.rowBytes = int32_t(width(bounds)) * 4 * channel + 3;
            bytes.assign(size_t(layer.rowBytes) * size_t(height(bounds)) + 1, 0);
            layer.data = bytes.data() + 1;
        }
        std::vector<unsigned char> bytes;
        ImageLayer layer;
    };

    // Fills only the pixel bytes of each row and leaves the row padding at the zeros set by Layer.
    template <class T>
    void fillRandom(Layer& l, unsigned seed) {
        std::mt19937 random(seed);
        const size_t channels = size_t(width(l.layer.bounds)) * 4;
        for (int64_t y = 0; y < height(l.layer.bounds); ++y)
            for (size_t c = 0; c < channels; ++c) {
                T v;
                if constexpr (std::is_same_v<T, float>)
                    v = std::uniform_real_distribution<float>(-0.25f, 1.5f)(random);
                else
                    v = T(c < 8 ? (c % 2 ? ~T(0) : 0) : random());  // black and white among them
                std::memcpy(static_cast<unsigned char*>(l.layer.data) + y * l.layer.rowBytes + c * sizeof(T), &v,
                            sizeof v);
            }
    }

    // What filter renders at this depth through renderCpu, and what the
    // build's kernel gives for the same input with the filter's settings.
    template <class T>
    void expectBuild(BalanceFilter& filter, Build build, const char* what) {
        const int32_t depth = std::is_same_v<T, float> ? 32 : int32_t(8 * sizeof(T));
        // A negative x origin and a width of 33 pixels, over 37 rows.
        const Rect bounds{-4, 3, 29, 40};
        Layer in(adaptor, bounds, depth), out(adaptor, bounds, depth), want(adaptor, bounds, depth);
        fillRandom<T>(in, 5);
        ImageLayer* inputs[] = {&in.layer};
        // renderCpu runs under whatever ceiling and thread count the caller has set, and writes
        // out.
        filter.renderCpu(&adaptor, &out.layer, inputs);
        float so[2];
        // The scale and offset come from the filter's virtual scaleAndOffset, so a derived
        // filter's override also reaches the expected image.
        filter.scaleAndOffset(so);
        runBuild<T>(build, filter.clampWhite, filter.gamma != 1.0f, viewOf(want.layer), viewOf(in.layer), so[0],
                    so[1], balancePower(filter.gamma));
        // The whole buffers are compared, padding and leading byte included. A stray write outside
        // the pixels would fail here as well.
        EXPECT_TRUE(out.bytes == want.bytes) << what << ", depth " << depth;
    }

    template <class T>
    std::vector<unsigned char> renderedBy(Build build, const Settings& s) {
        const int32_t depth = std::is_same_v<T, float> ? 32 : int32_t(8 * sizeof(T));
        Layer in(adaptor, Rect{0, 0, 64, 4}, depth), out(adaptor, Rect{0, 0, 64, 4}, depth);
        fillRandom<T>(in, 9);
        runBuild<T>(build, s.clampWhite, s.gamma != 1.0f, viewOf(out.layer), viewOf(in.layer), 0.50000006f, 0.0f,
                    balancePower(s.gamma));
        return out.bytes;
    }

    testhost::TestHost host;
    // Initialised from host, so it must stay declared after host.
    testhost::Effect& effect = host.createEffect("OfxImageEffectContextFilter");
    support::StubEffect adaptor;
    FilterLayer leaf{Rect{0, 0, 1, 1}};
};

// Levels whose scale 0.50000006 sets every build apart at 8 and 16 bits.
const Settings kTelling[] = {{false, 0.0f, 1.0f, 0.0f, 0.50000006f, 1.0f},
                             {true, 0.0f, 1.0f, 0.0f, 0.50000006f, 1.0f},
                             {false, 0.0f, 1.0f, 0.0f, 0.50000006f, 0.45f},
                             {true, 0.0f, 1.0f, 0.0f, 0.50000006f, 2.2f}};

// The test images must tell portable from SSE2 at 8 bits, and SSE2 from SSE4.1 at 16 bits, under
// the linear settings. Only then can the ceiling test below notice a wrong build.
TEST_F(LevelsBandsTest, TheBuildsTellApartOnTheTestImages) {
    for (const Settings& s : {kTelling[0], kTelling[1]}) {
        EXPECT_NE(renderedBy<uint8_t>(Build::Portable, s), renderedBy<uint8_t>(Build::Sse2, s));
        EXPECT_NE(renderedBy<uint16_t>(Build::Sse2, s), renderedBy<uint16_t>(Build::Sse41, s));
    }
}

TEST_F(LevelsBandsTest, EveryCeilingRunsItsBuildOnEveryThreadCount) {
    for (const CeilingCase& c : kCeilings) {
        // The guard keeps this ceiling in force for one pass of the loop.
        CeilingGuard guard(c.ceiling);
        for (unsigned threads : {1u, 4u}) {
            // With one thread and with four, so bands both whole and split must match the build.
            host.threading().setNumCPUs(threads);
            for (const Settings& s : kTelling) {
                const auto filter = make(&leaf, s);
                const std::string what = std::string(c.name) + ", " + std::to_string(threads) + " threads, clamp " +
                                         std::to_string(s.clampWhite) + ", gamma " + std::to_string(s.gamma);
                expectBuild<uint8_t>(*filter, c.build, what.c_str());
                expectBuild<uint16_t>(*filter, c.build, what.c_str());
                expectBuild<float>(*filter, c.build, what.c_str());
            }
        }
    }
}

// The band entry takes scale and offset from the virtual operation.
class FixedScaleFilter : public BalanceFilter {
public:
    // The levels are the identity, but the override below fixes the scale at 0.75 and the offset
    // at 0.125. A render that matches runBuild with those values therefore shows the override was
    // used.
    explicit FixedScaleFilter(FilterBase* input, bool clampWhite, float gamma)
        : BalanceFilter(input, clampWhite, 0.0f, 1.0f, 0.0f, 1.0f, gamma) {}
    void scaleAndOffset(float result[2]) const override {
        result[0] = 0.75f;
        result[1] = 0.125f;
    }
};

TEST_F(LevelsBandsTest, DerivedScaleAndOffsetReachTheKernels) {
    host.threading().setNumCPUs(2);
    for (const CeilingCase& c : kCeilings) {
        CeilingGuard guard(c.ceiling);
        for (const float gamma : {1.0f, 2.2f}) {
            // clampWhite is set only together with gamma 2.2, giving a linear case without
            // clamping and a gamma case with clamping.
            FixedScaleFilter filter(&leaf, gamma != 1.0f, gamma);
            expectBuild<uint8_t>(filter, c.build, c.name);
            expectBuild<uint16_t>(filter, c.build, c.name);
            expectBuild<float>(filter, c.build, c.name);
        }
    }
}

// Gamma exactly 1 runs without a power; 1.0000001 already raises 100 to 0.9999999.
TEST_F(LevelsBandsTest, OnlyGammaOneSkipsThePower) {
    host.threading().setNumCPUs(1);
    for (const CeilingCase& c : kCeilings) {
        CeilingGuard guard(c.ceiling);
        for (const float gamma : {1.0f, 1.0000001f}) {
            Layer in(adaptor, Rect{0, 0, 1, 1}, 32), out(adaptor, Rect{0, 0, 1, 1}, 32);
            // The red value lies far above white, so even the small change in the power moves it.
            // Float depth keeps it from being clamped to a code.
            const float pixel[4] = {100.0f, 1.0f, 0.0f, 1.0f};
            std::memcpy(in.layer.data, pixel, sizeof pixel);
            BalanceFilter filter(&leaf, false, 0.0f, 1.0f, 0.0f, 1.0f, gamma);
            ImageLayer* inputs[] = {&in.layer};
            filter.renderCpu(&adaptor, &out.layer, inputs);
            float red;
            std::memcpy(&red, out.layer.data, sizeof red);
            if (gamma == 1.0f)
                EXPECT_EQ(red, 100.0f) << c.name;
            else
                EXPECT_LT(red, 99.99999f) << c.name;
        }
    }
}

// An output bit depth of 0 matches none of the depths the filter handles, so renderCpu must leave
// every byte of out at 0x11.
TEST_F(LevelsBandsTest, OtherDepthIsLeftUntouched) {
    Layer in(adaptor, Rect{0, 0, 4, 2}, 8), out(adaptor, Rect{0, 0, 4, 2}, 8);
    std::fill(in.bytes.begin(), in.bytes.end(), 0x40);
    std::fill(out.bytes.begin(), out.bytes.end(), 0x11);
    // Only the output's depth is changed; the input stays at 8 bits.
    out.layer.bitDepth = 0;
    BalanceFilter filter(&leaf, true, 0.0f, 0.5f, 0.0f, 1.0f, 1.0f);
    ImageLayer* inputs[] = {&in.layer};
    filter.renderCpu(&adaptor, &out.layer, inputs);
    EXPECT_EQ(out.bytes, std::vector<unsigned char>(out.bytes.size(), 0x11));
}

}  // namespace

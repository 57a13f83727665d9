// The HSV colour-correction filter: its settings, how merging compares it,
// its device parameters, the build each band runs under every processor
// ceiling, its fall-back to the levels kernels, and its bands on the host's
// threads.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "host/Exception.h"
#include "image/FilterLayer.h"
#include "image/colour/BalanceFilter.h"
#include "image/colour/HSVCCFilter.h"
#include "support/StubEffect.h"
#include "tests/image/colour/HsvTestModel.h"
#include "tools/testhost/TestHost.h"

namespace {

using namespace hsvtest;

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// Field order matches the HSVCCFilter constructor's argument order, so the brace lists in these
// tests read {clampWhite, inLow, inHigh, outLow, outHigh, gamma, hueShift, saturation, value}. The
// defaults are identity levels, no hue shift, saturation 0 and value 1.
struct Settings {
    bool clampWhite = false;
    float inLow = 0, inHigh = 1, outLow = 0, outHigh = 1, gamma = 1;
    float hueShift = 0, saturation = 0, value = 1;
};

// Passes the fields by position. Most are floats, so reordering Settings would silently swap
// arguments instead of failing to compile.
std::unique_ptr<HSVCCFilter> make(FilterBase* input, const Settings& s) {
    return std::make_unique<HSVCCFilter>(input, s.clampWhite, s.inLow, s.inHigh, s.outLow, s.outHigh, s.gamma,
                                         s.hueShift, s.saturation, s.value);
}

// Program parameter values hold raw 32-bit patterns. memcpy reads one back as a float without
// breaking aliasing rules, so the tests can compare exact floats.
float floatOf(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Besides the settings, checks that construction links the two nodes both ways: the leaf becomes
// the filter's only input and the filter the leaf's only consumer.
TEST(HsvFilter, NameInputAndSettings) {
    FilterLayer leaf{Rect{0, 0, 1, 1}};
    const auto filter = make(&leaf, {true, 0.1f, 0.9f, 0.2f, 0.8f, 2.2f, 0.25f, 0.5f, 1.5f});
    EXPECT_STREQ(filter->name(), "HSVCC");
    EXPECT_TRUE(filter->canProcessInPlace(0));
    ASSERT_EQ(filter->inputs.size(), 1u);
    EXPECT_EQ(filter->inputs[0], &leaf);
    ASSERT_EQ(leaf.consumers.size(), 1u);
    EXPECT_EQ(leaf.consumers[0], filter.get());
    EXPECT_EQ(filter->clampWhite, true);
    EXPECT_EQ(filter->gamma, 2.2f);
    EXPECT_EQ(filter->hueShift, 0.25f);
    EXPECT_EQ(filter->saturation, 0.5f);
    EXPECT_EQ(filter->value, 1.5f);
    // The levels fall-back scales by the value whatever the levels say.
    float so[2];
    // The levels here (0.1..0.9 in, 0.2..0.8 out) would give a scale other than 1.5 if they were
    // used. Instead so[0] is the value and so[1] the offset 0.
    filter->scaleAndOffset(so);
    EXPECT_EQ(so[0], 1.5f);
    EXPECT_EQ(so[1], 0.0f);
}

// Merging may replace one node by another only when every setting matches,
// bit for bit: a NaN matches itself, -0 does not match 0.
TEST(HsvFilter, EquivalentOnlyWithEverySettingEqual) {
    const Settings base{false, 0, 1, 0, 1, 1, 0.25f, 0.5f, 1.5f};
    struct Case {
        const char* what;
        Settings other;
        bool equivalent;
    };
    // Copies base and applies one change, so each case differs from base in exactly one setting.
    auto with = [&](auto change) {
        Settings s = base;
        change(s);
        return s;
    };
    const Case cases[] = {
        {"same", base, true},
        {"hue", with([](Settings& s) { s.hueShift = 0.5f; }), false},
        {"saturation", with([](Settings& s) { s.saturation = 0.0f; }), false},
        {"value", with([](Settings& s) { s.value = 1.0f; }), false},
        {"negative zero value", with([](Settings& s) { s.value = -0.0f; }), false},
        {"clamp", with([](Settings& s) { s.clampWhite = true; }), false},
        {"gamma", with([](Settings& s) { s.gamma = 2.0f; }), false},
        {"levels", with([](Settings& s) { s.outHigh = 0.5f; }), false},
    };
    FilterLayer leaf{Rect{0, 0, 1, 1}};
    const auto filter = make(&leaf, base);
    for (const Case& c : cases) {
        const auto other = make(&leaf, c.other);
        // Checked from both sides because equivalence has to be symmetric for merging to treat
        // either node as the survivor.
        EXPECT_EQ(filter->isEquivalent(*other), c.equivalent) << c.what;
        EXPECT_EQ(other->isEquivalent(*filter), c.equivalent) << c.what;
    }
    Settings nan = base;
    nan.hueShift = kNan;
    // A float == would call NaN unequal to itself. Equivalence holds here, so the comparison goes
    // by bits.
    EXPECT_TRUE(make(&leaf, nan)->isEquivalent(*make(&leaf, nan)));
    Settings zero = base;
    zero.value = 0.0f;
    // 0.0f == -0.0f is true as floats, yet the nodes are not equivalent, which again shows a
    // bitwise comparison.
    EXPECT_FALSE(make(&leaf, zero)->isEquivalent(*make(&leaf, with([](Settings& s) { s.value = -0.0f; }))));
    // A levels filter with the same levels is another kind of node.
    BalanceFilter levels(&leaf, false, 0, 1, 0, 1, 1);
    EXPECT_FALSE(filter->isEquivalent(levels));
    EXPECT_FALSE(levels.isEquivalent(*filter));
}

TEST(HsvFilter, DeviceParametersNameHueSaturationAndValueOrFallBackToLevels) {
    FilterLayer leaf{Rect{0, 0, 1, 1}};
    // Four slots are enough: the HSV case fills two and ends the list with a null name in the
    // third.
    ProgramParam params[4];
    const auto hsv = make(&leaf, {false, 0, 1, 0, 1, 1, 0.25f, 0.5f, 1.5f});
    // True means the HSV program runs. ccH carries one value (type 1), the hue shift. ccSV carries
    // two (type 2), saturation then value.
    EXPECT_TRUE(hsv->hsvProgramParams(params));
    EXPECT_STREQ(params[0].name, "ccH");
    EXPECT_EQ(params[0].type, 1);
    EXPECT_EQ(floatOf(params[0].values[0]), 0.25f);
    EXPECT_STREQ(params[1].name, "ccSV");
    EXPECT_EQ(params[1].type, 2);
    EXPECT_EQ(floatOf(params[1].values[0]), 0.5f);
    EXPECT_EQ(floatOf(params[1].values[1]), 1.5f);
    EXPECT_EQ(params[2].name, nullptr);

    // Hue 0 with saturation 1 is a plain scale. The call returns false and rewrites the slots as
    // the levels program's scale (the value, 1.5) and offset 0.
    const auto scale = make(&leaf, {false, 0, 1, 0, 1, 1, 0.0f, 1.0f, 1.5f});
    EXPECT_FALSE(scale->hsvProgramParams(params));
    EXPECT_STREQ(params[0].name, "scale");
    EXPECT_EQ(floatOf(params[0].values[0]), 1.5f);
    EXPECT_STREQ(params[1].name, "offset");
    EXPECT_EQ(floatOf(params[1].values[0]), 0.0f);
}

// --- bands ---

struct HsvFilterBands : ::testing::Test {
    // Starts single threaded so bands run inline on the calling thread; the threading test raises
    // the CPU count itself.
    HsvFilterBands() {
        adaptor.attach(host.ofxHost(), effect.handle(), nullptr, nullptr);
        host.threading().setNumCPUs(1);
    }

    // A layer over pixels, its first pixel on a 64-byte boundary.
    ImageLayer& layer(Pixels& pixels, int32_t depth) {
        // Layers are held by unique_ptr, so the references handed out stay valid as the vector
        // grows.
        layers.push_back(std::make_unique<ImageLayer>(&adaptor));
        ImageLayer& l = *layers.back();
        l.bounds = pixels.view.bounds;
        // The layer only borrows the pixel memory, so the Pixels must outlive every render that
        // uses the layer.
        l.data = pixels.view.data;
        l.rowBytes = int32_t(pixels.view.rowBytes);
        l.bitDepth = depth;
        l.components = 4;
        return l;
    }

    // Renders filter over in (depth bits) into a new image; returns its bytes.
    std::vector<unsigned char> render(Filter& filter, Pixels& in, int32_t depth) {
        // Four channels of depth/8 bytes make a pixel of depth/2 bytes: 4 at 8 bits, 8 at 16 and
        // 16 at 32.
        Pixels out(in.view.bounds, depth / 2, 0);
        ImageLayer* inputs[] = {&layer(in, depth)};
        filter.renderCpu(&adaptor, &layer(out, depth), inputs);
        return out.contents();
    }

    // Members are built in declaration order: effect is created from host, so host must stay
    // declared first.
    testhost::TestHost host;
    testhost::Effect& effect = host.createEffect("OfxImageEffectContextFilter");
    support::StubEffect adaptor;
    FilterLayer leaf{Rect{0, 0, 1, 1}};
    std::vector<std::unique_ptr<ImageLayer>> layers;
};

template <class T>
Pixels randomImage(const Rect& bounds, unsigned seed) {
    // Only the pixel bytes of each row are written, stepping by rowBytes. Float channels land in
    // [-0.25, 1.5) so some fall outside [0, 1], while integer channels take the low bits of each
    // draw.
    Pixels pixels(bounds, 4 * sizeof(T), 0);
    std::mt19937 random(seed);
    for (int64_t y = 0; y < height(bounds); ++y)
        for (int64_t x = 0; x < width(bounds) * 4; ++x) {
            T c;
            if constexpr (std::is_same_v<T, float>)
                c = std::uniform_real_distribution<float>(-0.25f, 1.5f)(random);
            else
                c = T(random());
            std::memcpy(pixels.data() + y * pixels.view.rowBytes + x * int64_t(sizeof(T)), &c, sizeof c);
        }
    return pixels;
}

Pixels randomImage(int32_t depth, const Rect& bounds, unsigned seed) {
    // Any depth other than 8 or 16 is treated as float.
    if (depth == 8) return randomImage<uint8_t>(bounds, seed);
    if (depth == 16) return randomImage<uint16_t>(bounds, seed);
    return randomImage<float>(bounds, seed);
}

// Under each ceiling the band runs the highest build left, here seen through
// pixels whose results tell the builds apart, and equals that build's entry.
TEST_F(HsvFilterBands, EachCeilingRunsTheHighestBuildItLeaves) {
    const Rect bounds{0, 0, 8, 2};
    for (const BuildInfo& b : kBuilds) {
        SCOPED_TRACE(b.name);
        CeilingGuard ceiling(b.ceiling);
        // Any build but Portable counts as SIMD here and takes whole groups of four pixels
        // together.
        const bool simd = b.build != Build::Portable;
        {
            // 8-bit white at half value: 128 four at a time, 127 alone.
            Pixels in(bounds, 4, 0);
            std::fill(in.data(), in.data() + in.bytes, 0xFF);
            const auto filter = make(&leaf, {false, 0, 1, 0, 1, 1, 0, 0, 0.5f});
            const std::vector<unsigned char> out = render(*filter, in, 8);
            // 255 × 0.5 = 127.5. The SIMD builds round it to 128 and the portable kernel truncates
            // to 127, while alpha (every fourth byte) stays 255.
            for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], i % 4 == 3 ? 255 : simd ? 128 : 127) << i;
        }
        {
            // 16-bit 95 at 0.3: SSE4.1 rounds to 29, the older builds' pack to 28.
            Pixels in(bounds, 8, 0);
            for (size_t i = 0; i < in.bytes; i += 2) {
                const uint16_t c = 95;
                std::memcpy(in.data() + i, &c, 2);
            }
            const auto filter = make(&leaf, {false, 0, 1, 0, 1, 1, 0, 0, 0.3f});
            const std::vector<unsigned char> out = render(*filter, in, 16);
            uint16_t first;
            std::memcpy(&first, out.data(), 2);
            // Every pixel is equal, so checking only the first channel is enough to tell the
            // builds apart.
            EXPECT_EQ(first, b.build == Build::Sse41 ? 29 : 28);
        }
        for (int32_t depth : {8, 16, 32}) {
            // 35 pixels per row is no multiple of four, and the negative x1 shifts where rows
            // start, so both the four-pixel step and single pixels run.
            const Rect wide{-5, 3, 30, 9};
            Pixels in = randomImage(depth, wide, 3);
            const Settings s{false, 0, 1, 0, 1, 1, -0.3f, 0.7f, 1.2f};
            const auto filter = make(&leaf, s);
            const std::vector<unsigned char> got = render(*filter, in, depth);
            Pixels want(wide, depth / 2, 0);
            Reports progress;
            Entry* entry = depth == 8 ? b.entry8 : depth == 16 ? b.entry16 : b.entryFloat;
            // The expected image comes from the chosen entry run once over the whole rectangle, so
            // the filter's banding must not change any byte.
            entry(want.view, in.view, wide, progress, s.hueShift, s.saturation, s.value);
            EXPECT_EQ(got, want.contents()) << depth << " bits";
        }
    }
}

// With no hue shift and saturation 1 the band is the levels filter's, with
// the value as its scale: its rounding and clamping, every variant, every build.
TEST_F(HsvFilterBands, ValueScaleFallsBackToTheLevelsKernels) {
    const Rect bounds{0, 0, 13, 3};
    const struct {
        bool clampWhite;
        float gamma;
        float value;
    } variants[] = {{false, 1, 2.0f}, {true, 1, 0.7f}, {false, 0.5f, 1.3f}, {true, 2.2f, 1.0f}};
    for (const BuildInfo& b : kBuilds) {
        CeilingGuard ceiling(b.ceiling);
        for (const auto& v : variants)
            for (int32_t depth : {8, 16, 32}) {
                SCOPED_TRACE(::testing::Message() << b.name << " clamp " << v.clampWhite << " gamma " << v.gamma
                                                  << " value " << v.value << " depth " << depth);
                Pixels in = randomImage(depth, bounds, 9);
                // The HSV node's own levels (0.2..0.5 in, 0.4..0.5 out) differ from the
                // BalanceFilter's 0..1 in and 0..value out. Matching output means the fall-back
                // uses only its clamp, gamma and value.
                const auto hsv = make(&leaf, {v.clampWhite, 0.2f, 0.3f, 0.4f, 0.5f, v.gamma, 0, 1, v.value});
                BalanceFilter levels(&leaf, v.clampWhite, 0, 1, 0, v.value, v.gamma);
                EXPECT_EQ(render(*hsv, in, depth), render(levels, in, depth));
            }
    }
}

TEST_F(HsvFilterBands, ValueScaleIsALevelsCurveNotAnHsvOne) {
    const Rect bounds{0, 0, 1, 1};
    Pixels in(bounds, 16, 0);
    // One float pixel: -0.25 doubles to -0.5 and is clamped to 0, 0.5 gives 1.0, and 1.0 gives 2.0
    // because clampWhite is off. Alpha 0.5 passes through.
    const float px[4] = {-0.25f, 0.5f, 1.0f, 0.5f};
    std::memcpy(in.data(), px, sizeof px);
    for (const BuildInfo& b : kBuilds) {
        SCOPED_TRACE(b.name);
        CeilingGuard ceiling(b.ceiling);
        // Levels clamp a float result below at 0; the HSV formula would not.
        const std::vector<unsigned char> out = render(*make(&leaf, {false, 0, 1, 0, 1, 1, 0, 1, 2.0f}), in, 32);
        float got[4];
        std::memcpy(got, out.data(), sizeof got);
        EXPECT_EQ(got[0], 0.0f);
        EXPECT_EQ(got[1], 1.0f);
        EXPECT_EQ(got[2], 2.0f);
        EXPECT_EQ(got[3], 0.5f);
        // A NaN hue shift is no plain scale: the HSV kernel runs.
        const std::vector<unsigned char> hsv = render(*make(&leaf, {false, 0, 1, 0, 1, 1, kNan, 1, 2.0f}), in, 32);
        EXPECT_NE(hsv, out);
    }
}

// Whatever the thread count, the bands together equal one kernel run.
TEST_F(HsvFilterBands, BandsOnTheHostsThreadsEqualOneRun) {
    // 70 rows divide evenly among neither 3 nor 8 threads, so the band split has uneven edges.
    const Rect bounds{-2, 7, 37, 77};
    Pixels in = randomImage<uint8_t>(bounds, 5);
    Pixels want(bounds, 4, 0);
    Reports progress;
    const Settings s{false, 0, 1, 0, 1, 1, 0.6f, 0.4f, 0.9f};
    // The reference is the SSE4.1 kernel over the whole rectangle. Any thread count must reproduce
    // it exactly with no ceiling set.
    sse41::hsvccSse41<uint8_t>(want.view, in.view, bounds, progress, s.hueShift, s.saturation, s.value);
    for (unsigned threads : {1u, 2u, 3u, 8u}) {
        host.threading().setNumCPUs(threads);
        // A fresh filter is made after each setNumCPUs call.
        const auto filter = make(&leaf, s);
        EXPECT_EQ(render(*filter, in, 8), want.contents()) << threads << " threads";
    }
}

TEST_F(HsvFilterBands, OtherDepthAndEmptyBandWriteNothing) {
    const Rect bounds{0, 0, 4, 2};
    Pixels in(bounds, 4, 0), out(bounds, 4, 0);
    std::fill(in.data(), in.data() + in.bytes, 0x40);
    // 0x11 marks untouched bytes, so any write the filter makes would show.
    std::fill(out.data(), out.data() + out.bytes, 0x11);
    const auto filter = make(&leaf, {false, 0, 1, 0, 1, 1, 0.5f, 1, 1});
    ImageLayer* inputs[] = {&layer(in, 8)};
    // Bit depth 0 is none of 8, 16 or 32, and renderCpu writes no byte for it.
    ImageLayer& target = layer(out, 0);
    filter->renderCpu(&adaptor, &target, inputs);
    EXPECT_EQ(out.contents(), std::vector<unsigned char>(out.bytes, 0x11));

    target.bitDepth = 8;
    // y1 equals y2, so the band has no rows: nothing is written and no progress is reported.
    const Rect empty{0, 1, 4, 1};
    filter->renderBand(&empty, 0);
    EXPECT_EQ(out.contents(), std::vector<unsigned char>(out.bytes, 0x11));
    EXPECT_TRUE(host.progress().events().empty());
}

// Inline, a stop reaches the caller; the row reported before it is written.
TEST_F(HsvFilterBands, StopEndsTheBandWithInterrupted) {
    // Sets the host's progress to reply stop, so the first report, made after row 0, ends the
    // band.
    host.progress().setReplyNoFrom(1);
    const Rect bounds{0, 0, 8, 3};
    Pixels in(bounds, 4, 0), out(bounds, 4, 0);
    std::fill(in.data(), in.data() + in.bytes, 0xFF);
    const auto filter = make(&leaf, {false, 0, 1, 0, 1, 1, 0, 0, 0.5f});
    ImageLayer* inputs[] = {&layer(in, 8)};
    EXPECT_THROW(filter->renderCpu(&adaptor, &layer(out, 8), inputs), ZQ::Interrupted);
    const std::vector<unsigned char> written = out.contents();
    // Row 0 holds 255 at half value rounded to 128. Byte 32 is the start of row 1 (8 pixels × 4
    // bytes), and it is still 0.
    EXPECT_EQ(written[0], 128);
    EXPECT_EQ(written[32], 0);
}

}  // namespace

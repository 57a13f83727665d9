// The levels kernels of the three builds, called directly: each build's own
// rounding on random data over awkward layouts, the worked values, how the
// builds may differ from each other, and the rows' progress reports.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "host/Exception.h"
#include "image/colour/BalanceKernels.h"
#include "image/colour/BalanceSimd.h"

namespace {

using namespace ZQ::Image;

enum class Build { Portable, Sse2, Sse41 };
const Build kBuilds[] = {Build::Portable, Build::Sse2, Build::Sse41};
// Names used in failure traces.
const char* nameOf(Build b) { return b == Build::Portable ? "portable" : b == Build::Sse2 ? "sse2" : "sse41"; }

// Which of the four row kernels or band entries runBuild calls.
struct Variant {
    const char* name;
    bool clamp;
    bool gamma;
};
const Variant kVariants[] = {
    {"linear", false, false}, {"clamp linear", true, false}, {"gamma", false, true}, {"clamp gamma", true, true}};

// The band entry's numbers: scale, offset in units of white, power.
struct Levels {
    float s, o, p;
};

template <class T>
constexpr float whiteOf() {
    return std::is_same_v<T, float> ? 1.0f : float(std::numeric_limits<T>::max());
}

// RGBA pixels of one depth with the pixel pointer off any alignment, padded
// rows, optionally running upwards in memory.
template <class T>
struct Image {
    // Row bytes are the packed width plus padding. For upward rows, data points at the last row
    // and rowBytes is negative, so y1 lies at the highest address. For example, 3 rows of 33 bytes
    // put data at misalign + 66 with rowBytes -33. The extra byte gives room past the end of the
    // rows.
    Image(Rect bounds, size_t misalign, int64_t padding, bool upward) : bounds(bounds) {
        const int64_t row = width(bounds) * 4 * int64_t(sizeof(T)) + padding;
        storage.resize(size_t(row * height(bounds)) + misalign + 1);
        data = storage.data() + misalign + (upward ? size_t(row * (height(bounds) - 1)) : 0);
        rowBytes = upward ? -row : row;
    }
    // Works for negative rowBytes too, since the row offset is signed.
    unsigned char* at(int x, int y, int c) {
        return data + (int64_t(y) - bounds.y1) * rowBytes + (int64_t(x) - bounds.x1) * 4 * int64_t(sizeof(T)) +
               c * int64_t(sizeof(T));
    }
    // memcpy reads channels at misaligned addresses.
    T get(int x, int y, int c) {
        T v;
        std::memcpy(&v, at(x, y, c), sizeof v);
        return v;
    }
    void set(int x, int y, int c, T v) { std::memcpy(at(x, y, c), &v, sizeof v); }
    ImageView view() { return ImageView{bounds, data, rowBytes}; }

    std::vector<unsigned char> storage;
    Rect bounds;
    unsigned char* data;
    int64_t rowBytes;
};

struct Reports : Progress {
    void setProgress(int64_t done, int64_t total) override { calls.emplace_back(done, total); }
    std::vector<std::pair<int64_t, int64_t>> calls;
};

template <class T>
void runBuild(Build b, const Variant& v, const ImageView& out, const ImageView& in, const Rect& band,
              Progress& progress, const Levels& k) {
    if (b == Build::Portable) {
        // Only the portable kernels take an offset in stored units, so it is scaled by white here.
        const BalanceOp op{k.s, k.o * whiteOf<T>(), k.p};
        const SourceAccessor accessor{in};
        if (!v.clamp && !v.gamma) balanceLinearRows<T>(out, accessor, band, op, progress);
        if (v.clamp && !v.gamma) balanceClampLinearRows<T>(out, accessor, band, op, progress);
        if (!v.clamp && v.gamma) balanceGammaRows<T>(out, accessor, band, op, progress);
        if (v.clamp && v.gamma) balanceClampGammaRows<T>(out, accessor, band, op, progress);
        return;
    }
    const bool sse41 = b == Build::Sse41;
    bool done = false;
    // Exactly one of the four conditions holds, so exactly one entry runs.
    if (!v.clamp && !v.gamma)
        done = (sse41 ? sse41::balanceLinear<T> : sse2::balanceLinear<T>)(out, in, band, progress, k.s, k.o);
    if (v.clamp && !v.gamma)
        done = (sse41 ? sse41::balanceClampLinear<T> : sse2::balanceClampLinear<T>)(out, in, band, progress, k.s, k.o);
    if (!v.clamp && v.gamma)
        done = (sse41 ? sse41::balanceGamma<T> : sse2::balanceGamma<T>)(out, in, band, progress, k.s, k.o, k.p);
    if (v.clamp && v.gamma)
        done = (sse41 ? sse41::balanceClampGamma<T> : sse2::balanceClampGamma<T>)(out, in, band, progress, k.s,
                                                                                    k.o, k.p);
    // The SIMD entries report whether they handled the band; every call here must say so.
    EXPECT_TRUE(done);
}

// Runs a single element through the build's own vector pow, with SSE2 for every build other than
// Sse41, so the model can match that result bit for bit.
float simdPow(Build b, float x, float y) {
    float r;
    (b == Build::Sse41 ? sse41::powFloats : sse2::powFloats)(&x, &y, &r, 1);
    return r;
}

// What a build stores for channel c of a pixel whose stored value is x.
template <class T>
T model(Build b, const Variant& v, const Levels& k, int c, T stored) {
    constexpr bool isFloat = std::is_same_v<T, float>;
    const float W = whiteOf<T>();
    float x = float(stored);
    if (b == Build::Portable) {
        if (c == 3) return stored;
        const float o = k.o * W;
        float r = x * k.s + o;
        // Float values are raised as they are. Integer values are normalised to 0..1, raised, then
        // rescaled by W, and the linear r is replaced.
        if (v.gamma) r = isFloat ? std::pow(x, k.p) * k.s + o : std::pow(x / W, k.p) * k.s * W + o;
        if constexpr (isFloat) {
            if (v.clamp) return r < 0.0f ? 0.0f : r > 1.0f ? 1.0f : r;
            // Without clamping, negatives become 0 but a NaN is kept, since NaN >= 0 is false and
            // isnan is true.
            return r >= 0.0f || std::isnan(r) ? r : 0.0f;
        } else {
            // A NaN or negative value gives 0, a value above W gives W, and anything else
            // truncates: 253.64 becomes 253.
            return !(r >= 0.0f) ? T(0) : r > W ? T(W) : T(uint32_t(r));
        }
    }
    // Alpha still goes through the clamps below, so a float alpha of -0.25 becomes 0 and clamping
    // caps an alpha of 1.5 at 1.
    const float s = c == 3 ? 1.0f : k.s;
    const float o = c == 3 ? 0.0f : k.o * W;
    if (v.gamma && c != 3) x = isFloat ? simdPow(b, x, k.p) : W * simdPow(b, x / W, k.p);
    float r = x * s + o;
    // NaN > 0 is false, so a NaN becomes 0 here, where the portable build keeps it.
    r = r > 0.0f ? r : 0.0f;
    if (v.clamp) r = r < W ? r : W;
    if constexpr (isFloat) {
        return r;
    } else {
        // Integer codes are capped at white even without clamping.
        r = r < W ? r : W;
        // SSE2 at 16 bits rounds the value after adding -32768 in float, where the spacing is
        // 1/256. For example, 0.50000006 - 32768 rounds to -32767.5, half to even gives -32768,
        // and the code is 0. SSE4.1 rounds 0.50000006 straight to 1.
        if (sizeof(T) == 2 && b == Build::Sse2) {
            const float n = std::nearbyint(r + -32768.0f);
            return T(int32_t(n < -32768.0f ? -32768.0f : n > 32767.0f ? 32767.0f : n) + 32768);
        }
        // nearbyint in the default mode rounds half to even: 49.5 gives 50 and 38.5 gives 38.
        return T(std::nearbyint(r));
    }
}

// Treats any two NaNs as equal.
bool same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// A quarter of the float draws come from the specials: signed zeros, a denormal, ±1e30, infinity
// and NaN. The rest are uniform in -0.5..1.5. Integer draws keep the low bits of the generator's
// output.
template <class T>
T randomValue(std::mt19937& random) {
    if constexpr (std::is_same_v<T, float>) {
        const float specials[] = {0.0f,  -0.0f, 1.0f, 0.5f, -1e-3f, 2.0f, 1e30f, -1e30f, 1e-40f,
                                  std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
        if (random() % 4 == 0) return specials[random() % std::size(specials)];
        return std::uniform_real_distribution<float>(-0.5f, 1.5f)(random);
    } else {
        return T(random());
    }
}

// Includes a negative scale, an offset of 1e8 that saturates, the largest power, and the
// 0.50000006 scale that sets SSE2 apart.
const Levels kSettings[] = {
    {0.5f, 0.1f, 0.5f},          {2.0f, -0.25f, 1.0f / 2.2f},  {18.181816f, -1.9999998f, 2.0f},
    {-1.5f, 1.2f, 999.99994f},   {0.50000006f, 0.0f, 1.0f},    {1.0f, 1e8f, 3.0f},
};

struct Layout {
    const char* name;
    size_t misalign;
    int64_t padding;
    bool upward;
    bool inPlace;
};
const Layout kLayouts[] = {{"aligned", 0, 0, false, false},
                           {"odd address, odd row bytes", 3, 5, false, false},
                           {"rows upward", 1, 1, true, false},
                           {"in place, odd address", 7, 3, false, true}};

// The band lies inside both images, whose bounds differ.
const Rect kOutBounds{-3, 2, 9, 9};
// The input's bounds differ from the output's; in place, the input uses the output's bounds.
const Rect kInBounds{-5, 0, 10, 12};
// The band lies inside both images but not at their edges, so some pixels lie outside it.
const Rect kBand{-2, 3, 8, 8};

template <class T>
void expectEveryBuildStoresItsOwnRounding() {
    // A single fixed-seed generator runs through all the loops, so every combination gets
    // different but reproducible data.
    std::mt19937 random(7);
    for (const Layout& layout : kLayouts)
        for (const Variant& v : kVariants)
            for (const Levels& k : kSettings)
                for (Build b : kBuilds) {
                    SCOPED_TRACE(std::string(layout.name) + ", " + v.name + ", " + nameOf(b) + ", s " +
                                 std::to_string(k.s) + ", o " + std::to_string(k.o) + ", p " + std::to_string(k.p));
                    Image<T> in(layout.inPlace ? kOutBounds : kInBounds, layout.misalign, layout.padding,
                                layout.upward);
                    // A separate output with a different misalignment and padding, and rows
                    // running the other way from the input.
                    Image<T> separate(kOutBounds, layout.misalign + 2, layout.padding + 4, !layout.upward);
                    Image<T>& out = layout.inPlace ? in : separate;
                    // A known fill, so that pixels outside the band can be checked as untouched.
                    for (unsigned char& byte : separate.storage) byte = 0xA5;
                    for (int y = in.bounds.y1; y < in.bounds.y2; ++y)
                        for (int x = in.bounds.x1; x < in.bounds.x2; ++x)
                            for (int c = 0; c < 4; ++c) in.set(x, y, c, randomValue<T>(random));
                    // The copies' data still point into in's and out's storage; they are rebased
                    // below.
                    const Image<T> before = in;
                    const Image<T> outBefore = out;

                    Reports progress;
                    runBuild<T>(b, v, out.view(), in.view(), kBand, progress, k);

                    int wrong = 0;
                    Image<T> original = before;
                    // Points the copy's data at the same offset inside its own storage, so get
                    // reads the values from before the run.
                    original.data = original.storage.data() + (in.data - in.storage.data());
                    Image<T> untouched = outBefore;
                    untouched.data = untouched.storage.data() + (out.data - out.storage.data());
                    for (int y = kOutBounds.y1; y < kOutBounds.y2; ++y)
                        for (int x = kOutBounds.x1; x < kOutBounds.x2; ++x)
                            for (int c = 0; c < 4; ++c) {
                                // Outside the band the output must keep what it held before: the
                                // 0xA5 fill, or the input itself when in place.
                                const bool inside = x >= kBand.x1 && x < kBand.x2 && y >= kBand.y1 && y < kBand.y2;
                                const T want = inside ? model<T>(b, v, k, c, original.get(x, y, c))
                                                      : untouched.get(x, y, c);
                                const T got = out.get(x, y, c);
                                // Every mismatch is counted, but only the first three of each run
                                // are printed.
                                if (!same(float(got), float(want)) && ++wrong <= 3)
                                    ADD_FAILURE() << "(" << x << ", " << y << ") channel " << c << ": got "
                                                  << float(got) << ", want " << float(want);
                            }
                    EXPECT_EQ(wrong, 0);
                }
}

TEST(LevelsKernels, EveryBuildStoresItsOwnRounding8) { expectEveryBuildStoresItsOwnRounding<uint8_t>(); }
TEST(LevelsKernels, EveryBuildStoresItsOwnRounding16) { expectEveryBuildStoresItsOwnRounding<uint16_t>(); }
TEST(LevelsKernels, EveryBuildStoresItsOwnRoundingFloat) { expectEveryBuildStoresItsOwnRounding<float>(); }

// One row of pixels through one build and variant.
template <class T>
std::vector<T> runRow(Build b, const Variant& v, const Levels& k, const std::vector<T>& channels) {
    // One in-place row, misaligned by a byte, with the whole row as the band.
    const int pixels = int(channels.size() / 4);
    Image<T> image(Rect{0, 0, pixels, 1}, 1, 0, false);
    for (int i = 0; i < int(channels.size()); ++i) image.set(i / 4, 0, i % 4, channels[size_t(i)]);
    Reports progress;
    runBuild<T>(b, v, image.view(), image.view(), image.bounds, progress, k);
    std::vector<T> result;
    for (int i = 0; i < int(channels.size()); ++i) result.push_back(image.get(i / 4, 0, i % 4));
    return result;
}

template <class T>
struct WorkedCase {
    const char* name;
    Variant variant;
    Levels levels;
    std::vector<T> in;
    std::vector<T> portable, sse2, sse41;
};

template <class T>
void expectWorked(const WorkedCase<T>& c) {
    for (Build b : kBuilds) {
        const std::vector<T>& want = b == Build::Portable ? c.portable : b == Build::Sse2 ? c.sse2 : c.sse41;
        const std::vector<T> got = runRow<T>(b, c.variant, c.levels, c.in);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(same(float(got[i]), float(want[i])))
                << c.name << ", " << nameOf(b) << ", channel " << i << ": got " << float(got[i]) << ", want "
                << float(want[i]);
    }
}

const Variant kLinear = kVariants[0], kClampLinear = kVariants[1], kGamma = kVariants[2], kClampGamma = kVariants[3];

TEST(LevelsKernels, WorkedValues8) {
    using V = std::vector<uint8_t>;
    // The effect's matte levels: portable 42 -> 253.64 truncates, SIMD rounds.
    const Levels matte{18.181816f, -1.9999998f, 1.0f};
    const Levels matteDark{3.6363633f, -0.39999995f, 1.0f};
    // Ties to even: the offset is 0.1 * 255 = 25.5, so 48 * 0.5 + 25.5 = 49.5, which portable
    // truncates to 49 and SIMD rounds to 50, while 26 gives 38.5, which all builds store as 38.
    // White under any power: 255 gives 0.5 * 255 + 63.75 = 191.25, so 191, while 200 raised to
    // about 1000 leaves just 63.75, which is 63 or 64.
    const WorkedCase<uint8_t> cases[] = {
        {"ties to even", kLinear, {0.5f, 0.1f, 1.0f}, V{48, 96, 13, 30, 85, 101, 26, 31},
         V{49, 73, 32, 30, 68, 76, 38, 31}, V{50, 74, 32, 30, 68, 76, 38, 31}, V{50, 74, 32, 30, 68, 76, 38, 31}},
        {"clamp at white", kClampLinear, {2.0f, 0.0f, 1.0f}, V{10, 20, 30, 255, 200, 100, 0, 255},
         V{20, 40, 60, 255, 255, 200, 0, 255}, V{20, 40, 60, 255, 255, 200, 0, 255},
         V{20, 40, 60, 255, 255, 200, 0, 255}},
        {"huge offset saturates", kLinear, {1.0f, 1e8f, 1.0f}, V{0, 7, 255, 9}, V{255, 255, 255, 9},
         V{255, 255, 255, 9}, V{255, 255, 255, 9}},
        {"matte", kClampLinear, matte, V{28, 29, 30, 1, 40, 42, 43, 2, 255, 0, 98, 3},
         V{0, 17, 35, 1, 217, 253, 255, 2, 255, 0, 255, 3}, V{0, 17, 35, 1, 217, 254, 255, 2, 255, 0, 255, 3},
         V{0, 17, 35, 1, 217, 254, 255, 2, 255, 0, 255, 3}},
        {"darker matte", kClampLinear, matteDark, V{28, 29, 40, 1, 42, 43, 98, 2, 99, 255, 0, 3},
         V{0, 3, 43, 1, 50, 54, 254, 2, 255, 255, 0, 3}, V{0, 3, 43, 1, 51, 54, 254, 2, 255, 255, 0, 3},
         V{0, 3, 43, 1, 51, 54, 254, 2, 255, 255, 0, 3}},
        // 255 (64/255)^0.5 is 127.75; black stays black, white stays white.
        {"square root", kGamma, {1.0f, 0.0f, 0.5f}, V{0, 64, 255, 100}, V{0, 127, 255, 100}, V{0, 128, 255, 100},
         V{0, 128, 255, 100}},
        // White maps to S W + O whatever the power.
        {"white under any power", kClampGamma, {0.5f, 0.25f, 999.99994f}, V{255, 200, 0, 7}, V{191, 63, 63, 7},
         V{191, 64, 64, 7}, V{191, 64, 64, 7}},
        {"falling curve", kLinear, {-1.0f, 1.0f, 1.0f}, V{0, 255, 100, 50}, V{255, 0, 155, 50}, V{255, 0, 155, 50},
         V{255, 0, 155, 50}},
    };
    // Each case runs in place through all three builds.
    for (const auto& c : cases) expectWorked(c);
}

// Take 3 * 0.50000006 = 1.5000002. Portable truncates it to 1. SSE2 biases it to -32766.5, which
// rounds to the even -32766 and stores 2. SSE4.1 rounds it straight to 2. In the above-white case,
// 0 + 32767.5 gives 32767 truncated and 32768 rounded.
TEST(LevelsKernels, WorkedValues16) {
    using V = std::vector<uint16_t>;
    // 0.50000006 is just above a half: SSE2's sum with -32768 drops that.
    const WorkedCase<uint16_t> cases[] = {
        {"just above a half", kLinear, {0.50000006f, 0.0f, 1.0f}, V{1, 3, 32769, 65535, 65535, 0, 0, 1},
         V{0, 1, 16384, 65535, 32767, 0, 0, 1}, V{0, 2, 16385, 65535, 32768, 0, 0, 1},
         V{1, 2, 16385, 65535, 32768, 0, 0, 1}},
        // The effect's matte levels: white stays white, 7209 comes to 2.73.
        {"matte", kClampLinear, {18.181816f, -1.9999998f, 1.0f}, V{65535, 0, 7208, 1, 7209, 10813, 10814, 2},
         V{65535, 0, 0, 1, 2, 65530, 65535, 2}, V{65535, 0, 0, 1, 3, 65530, 65535, 2},
         V{65535, 0, 0, 1, 3, 65530, 65535, 2}},
        {"ties to even", kClampLinear, {0.5f, 0.0f, 1.0f}, V{1, 3, 65535, 0}, V{0, 1, 32767, 0}, V{0, 2, 32768, 0},
         V{0, 2, 32768, 0}},
        {"above white", kLinear, {1.0f, 0.5f, 1.0f}, V{40000, 0, 1, 2}, V{65535, 32767, 32768, 2},
         V{65535, 32768, 32768, 2}, V{65535, 32768, 32768, 2}},
        {"white under any power", kGamma, {1.0f, 0.0f, 999.99994f}, V{65535, 30000, 0, 9}, V{65535, 0, 0, 9},
         V{65535, 0, 0, 9}, V{65535, 0, 0, 9}},
    };
    for (const auto& c : cases) expectWorked(c);
}

TEST(LevelsKernels, WorkedValuesFloat) {
    using V = std::vector<float>;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    float sqrtOf004;  // one unit below the correctly rounded 0.2
    const uint32_t bits = 0x3E4CCCCCu;
    std::memcpy(&sqrtOf004, &bits, sizeof bits);
    // A NaN is raised as 2^-126 would be: about 2^-63.
    const float raisedNan = simdPow(Build::Sse2, std::numeric_limits<float>::min(), 0.5f);
    EXPECT_NEAR(raisedNan, 1.0842e-19f, 1e-23f);
    const WorkedCase<float> cases[] = {
        {"linear", kLinear, {1.0f, 0.0f, 1.0f}, V{0.5f, -0.5f, 2.0f, -0.25f, 0, 0, 0, 1.5f, 0, 0, 0, nan},
         V{0.5f, 0.0f, 2.0f, -0.25f, 0, 0, 0, 1.5f, 0, 0, 0, nan}, V{0.5f, 0.0f, 2.0f, 0.0f, 0, 0, 0, 1.5f, 0, 0, 0, 0},
         V{0.5f, 0.0f, 2.0f, 0.0f, 0, 0, 0, 1.5f, 0, 0, 0, 0}},
        {"clamp linear", kClampLinear, {1.0f, 0.0f, 1.0f}, V{0.5f, -0.5f, 2.0f, -0.25f, 0, 0, 0, 1.5f},
         V{0.5f, 0.0f, 1.0f, -0.25f, 0, 0, 0, 1.5f}, V{0.5f, 0.0f, 1.0f, 0.0f, 0, 0, 0, 1.0f},
         V{0.5f, 0.0f, 1.0f, 0.0f, 0, 0, 0, 1.0f}},
        {"a NaN colour", kLinear, {2.0f, 0.0f, 1.0f}, V{nan, 0.25f, nan, 1}, V{nan, 0.5f, nan, 1}, V{0, 0.5f, 0, 1},
         V{0, 0.5f, 0, 1}},
        {"square", kGamma, {1.0f, 0.0f, 2.0f}, V{0.5f, 0, 1, 0.5f}, V{0.25f, 0, 1, 0.5f}, V{0.25f, 0, 1, 0.5f},
         V{0.25f, 0, 1, 0.5f}},
        {"square root", kGamma, {1.0f, 0.0f, 0.5f}, V{0.04f, nan, 0, 1}, V{0.2f, nan, 0, 1},
         V{sqrtOf004, raisedNan, 0, 1}, V{sqrtOf004, raisedNan, 0, 1}},
    };
    for (const auto& c : cases) expectWorked(c);
}

// SSE2 and SSE4.1 differ only by one unit in 16-bit stores below 16384 that
// lie near a half; the portable build truncates where SIMD rounds, copies
// alpha where SIMD clamps it, and powers with powf (which leaves negative
// bases NaN, so they are not compared).
TEST(LevelsKernels, BuildsDifferOnlyAsDocumented) {
    std::mt19937 random(11);
    // The second setting uses the 0.50000006 scale, which must produce SSE2 differences at 16
    // bits.
    const Levels levels[] = {{0.5f, 0.1f, 0.5f}, {0.50000006f, 0.0f, 1.0f / 2.2f}, {1.7f, -0.3f, 2.4f}};
    // Runs once per channel type, taking the type from the argument's type.
    auto compare = [&](auto zero) {
        using T = decltype(zero);
        constexpr bool isFloat = std::is_same_v<T, float>;
        std::vector<T> in(4 * 4096);
        for (T& c : in) c = randomValue<T>(random);
        if constexpr (isFloat)
            for (T& c : in)
                if (!std::isfinite(c) || std::fabs(c) > 2.0f) c = 0.75f;
        for (const Variant& v : kVariants)
            for (const Levels& k : levels) {
                SCOPED_TRACE(std::string(v.name) + ", " + std::to_string(sizeof(T)) + "-byte channels, s " +
                             std::to_string(k.s));
                const std::vector<T> portable = runRow<T>(Build::Portable, v, k, in);
                const std::vector<T> a = runRow<T>(Build::Sse2, v, k, in);
                const std::vector<T> b = runRow<T>(Build::Sse41, v, k, in);
                int sse2Apart = 0;
                for (size_t i = 0; i < in.size(); ++i) {
                    // Only 16-bit stores may differ between SSE2 and SSE4.1, and only by one, with
                    // the SSE4.1 value below 16384.
                    if (sizeof(T) == 2 && a[i] != b[i]) {
                        ++sse2Apart;
                        EXPECT_EQ(std::abs(int(b[i]) - int(a[i])), 1) << i;
                        EXPECT_LT(b[i], 16384) << i;
                    } else {
                        EXPECT_TRUE(same(float(a[i]), float(b[i]))) << i;
                    }
                    const bool alpha = i % 4 == 3;
                    if constexpr (isFloat) {
                        // Negative colour bases under a power are skipped, because portable powf
                        // gives NaN there.
                        if (v.gamma && !alpha && in[i] < 0) continue;
                        // Portable leaves alpha unchanged, so its value is clamped to 0, and with
                        // clamping to 1, the way SIMD treats alpha.
                        const float p = alpha ? (portable[i] < 0 ? 0 : v.clamp && portable[i] > 1 ? 1 : portable[i])
                                              : portable[i];
                        const float slack = v.gamma ? 4e-6f * k.s * std::fmax(1.0f, std::fabs(p)) : 0.0f;
                        EXPECT_NEAR(b[i], p, slack) << i;
                    } else {
                        const int apart = int(b[i]) - int(portable[i]);
                        // Alpha and negative scales must match exactly. Otherwise SIMD rounding
                        // can be up to one above portable's truncation in linear variants, and
                        // from one below to two above with a power.
                        if (alpha || k.s < 0) {
                            EXPECT_EQ(apart, 0) << i;
                        } else {
                            EXPECT_GE(apart, v.gamma ? -1 : 0) << i;
                            EXPECT_LE(apart, v.gamma ? 2 : 1) << i;
                        }
                    }
                }
                // With 16-bit channels the scale 0.50000006 must make SSE2 differ at least once,
                // so the check above is not idle.
                if (sizeof(T) == 2 && k.s == 0.50000006f && !v.gamma) {
                    EXPECT_GT(sse2Apart, 0);
                }
            }
    };
    compare(uint8_t{});
    compare(uint16_t{});
    compare(float{});
}

struct ProgressCase {
    const char* name;
    Rect band;
    std::vector<std::pair<int64_t, int64_t>> calls;
};

// Reports come at rows 0, 32 and 64 of the band, counted from the band's top, each with the band's
// height as the total. A band of zero width still reports its one row, and a band of zero height
// reports nothing.
TEST(LevelsKernels, ReportEveryThirtySecondRow) {
    const ProgressCase cases[] = {
        {"69 rows", {0, 0, 2, 69}, {{0, 69}, {32, 69}, {64, 69}}},
        {"36 rows", {0, 0, 2, 36}, {{0, 36}, {32, 36}}},
        {"width zero", {1, 5, 1, 6}, {{0, 1}}},
        {"height zero", {0, 5, 2, 5}, {}},
    };
    // A single 2 by 69 image covers every band in the table.
    Image<float> image(Rect{0, 0, 2, 69}, 0, 0, false);
    for (const ProgressCase& c : cases)
        for (const Variant& v : kVariants)
            for (Build b : kBuilds) {
                Reports progress;
                // A power of 2 runs the gamma kernels too, under every variant.
                runBuild<float>(b, v, image.view(), image.view(), c.band, progress, Levels{1, 0, 2});
                EXPECT_EQ(progress.calls, c.calls) << c.name << ", " << v.name << ", " << nameOf(b);
            }
}

// A stop thrown by the report after the first row leaves that row written and nothing else.
TEST(LevelsKernels, StopPassesThroughAndKeepsTheWrittenRows) {
    struct Stop : Progress {
        // Throws at the first report.
        void setProgress(int64_t, int64_t) override { throw ZQ::Interrupted(); }
    } stop;
    for (const Variant& v : kVariants)
        for (Build b : kBuilds) {
            Image<uint8_t> image(Rect{0, 0, 2, 3}, 0, 0, false);
            // Filling every byte with 100 makes alpha 100 as well, and every channel doubles to
            // 200 in all builds.
            for (unsigned char& byte : image.storage) byte = 100;
            EXPECT_THROW(runBuild<uint8_t>(b, v, image.view(), image.view(), image.bounds, stop, Levels{2, 0, 1}),
                         ZQ::Interrupted);
            // The last pixel of row 0 holds the doubled value, so the whole first row was written.
            EXPECT_EQ(image.get(1, 0, 0), 200) << v.name << ", " << nameOf(b);
            // Row 1 still holds 100, so nothing past the first row was written.
            EXPECT_EQ(image.get(0, 1, 0), 100) << v.name << ", " << nameOf(b);
        }
}

}  // namespace

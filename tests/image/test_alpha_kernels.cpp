// Premultiply and unmultiply row kernels: pixel values at each depth, the
// walk over odd layouts, in-place use and progress reports.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "image/AlphaKernels.h"

namespace {

using namespace ZQ::Image;

struct NoProgress : ZQ::Image::Progress {
    void setProgress(int64_t, int64_t) override {}
};

// Records every (done, total) pair in call order, for comparison against an expected list.
struct RecordingProgress : ZQ::Image::Progress {
    void setProgress(int64_t done, int64_t total) override { reports.emplace_back(done, total); }
    std::vector<std::pair<int64_t, int64_t>> reports;
};

template <class T>
using Pixel = std::array<T, 4>;

// Bitwise, so that NaN channels compare equal to themselves.
template <class T>
bool same(const Pixel<T>& a, const Pixel<T>& b) {
    return std::memcmp(a.data(), b.data(), sizeof a) == 0;
}

template <class T>
::testing::Message describe(const Pixel<T>& p) {
    ::testing::Message m;
    // Unary + promotes uint8_t channels to int, so they print as numbers and not as characters.
    m << "(" << +p[0] << ", " << +p[1] << ", " << +p[2] << ", " << +p[3] << ")";
    return m;
}

// Runs a kernel over a single pixel. Each 1x1 view uses the pixel's own size as its row stride.
// The layout tests use the result as the reference value for each pixel.
template <class T>
Pixel<T> runOne(AlphaRowKernel& kernel, Pixel<T> in) {
    Pixel<T> out{};
    const Rect one{0, 0, 1, 1};
    NoProgress progress;
    kernel(ImageView{one, out.data(), sizeof out}, SourceAccessor{ImageView{one, in.data(), sizeof in}}, one,
           AlphaOp{}, progress);
    return out;
}

template <class T>
struct PixelCase {
    const char* name;
    AlphaRowKernel& kernel;
    Pixel<T> in, out;
};

template <class T, size_t N>
void checkPixels(const PixelCase<T> (&cases)[N]) {
    for (const PixelCase<T>& c : cases) {
        const Pixel<T> got = runOne<T>(c.kernel, c.in);
        EXPECT_TRUE(same(got, c.out)) << c.name << ": got " << describe(got) << ", want " << describe(c.out);
    }
}

// Premultiplying gives c·a/255 rounded: 255·128/255 = 128, 128·128/255 ≈ 64.25 → 64, and 100·1/255
// → 0. For unmultiply, 1·255/1 = 255 and 200·255/100 = 510, which saturates to 255.
TEST(AlphaKernels, EightBitPixels) {
    const PixelCase<uint8_t> cases[] = {
        {"premult half alpha", premultRows8, {255, 128, 0, 128}, {128, 64, 0, 128}},
        {"premult alpha 1", premultRows8, {255, 100, 1, 1}, {1, 0, 0, 1}},
        {"premult alpha 0", premultRows8, {255, 100, 1, 0}, {0, 0, 0, 0}},
        {"premult opaque", premultRows8, {255, 100, 1, 255}, {255, 100, 1, 255}},
        {"unmult rounds in single precision", unmultRows8, {64, 32, 0, 128}, {127, 64, 0, 128}},
        {"unmult alpha 1", unmultRows8, {1, 1, 1, 1}, {255, 255, 255, 1}},
        {"unmult alpha 0 keeps colour", unmultRows8, {10, 20, 30, 0}, {10, 20, 30, 0}},
        {"unmult colour above alpha saturates", unmultRows8, {200, 0, 0, 100}, {255, 0, 0, 100}},
        {"unmult opaque", unmultRows8, {255, 7, 0, 255}, {255, 7, 0, 255}},
    };
    checkPixels(cases);
}

// 32768·32768/65535 ≈ 16384.25 → 16384 and 1000·32768/65535 ≈ 500.01 → 500. For unmultiply,
// 10000·65535/30000 = 21845, 1·65535/30000 ≈ 2.18 → 2, and 40000·65535/30000 = 87380 saturates to
// 65535.
TEST(AlphaKernels, SixteenBitPixels) {
    const PixelCase<uint16_t> cases[] = {
        {"premult half alpha", premultRows16, {65535, 32768, 1000, 32768}, {32768, 16384, 500, 32768}},
        {"premult alpha 0", premultRows16, {40000, 20000, 1, 0}, {0, 0, 0, 0}},
        {"premult opaque", premultRows16, {40000, 20000, 1, 65535}, {40000, 20000, 1, 65535}},
        {"unmult", unmultRows16, {10000, 30000, 1, 30000}, {21845, 65535, 2, 30000}},
        {"unmult alpha 0 keeps colour", unmultRows16, {5, 6, 7, 0}, {5, 6, 7, 0}},
        {"unmult colour above alpha saturates", unmultRows16, {40000, 0, 0, 30000}, {65535, 0, 0, 30000}},
    };
    checkPixels(cases);
}

// Float results are not clamped. An alpha that is zero, negative or NaN leaves the colour as it
// was.
TEST(AlphaKernels, FloatPixels) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const PixelCase<float> cases[] = {
        {"premult", premultRowsFloat, {0.5f, 2.0f, -1.0f, 0.5f}, {0.25f, 1.0f, -0.5f, 0.5f}},
        {"premult unclamped", premultRowsFloat, {0.5f, 2.0f, -1.0f, 2.0f}, {1.0f, 4.0f, -2.0f, 2.0f}},
        {"unmult", unmultRowsFloat, {0.25f, 0.5f, 1.0f, 0.5f}, {0.5f, 1.0f, 2.0f, 0.5f}},
        {"unmult alpha 0", unmultRowsFloat, {0.3f, 0.6f, 0.9f, 0.0f}, {0.3f, 0.6f, 0.9f, 0.0f}},
        {"unmult negative alpha", unmultRowsFloat, {0.3f, 0.6f, 0.9f, -0.5f}, {0.3f, 0.6f, 0.9f, -0.5f}},
        {"unmult NaN alpha", unmultRowsFloat, {0.3f, 0.6f, 0.9f, nan}, {0.3f, 0.6f, 0.9f, nan}},
    };
    checkPixels(cases);
}

// Premultiply turns {200,100,50} into {100,50,25}: 200·128/255 ≈ 100.4. Unmultiplying back gives
// 100·255/128 ≈ 199.2 → 199, 50·255/128 ≈ 99.6 → 100, and 25·255/128 ≈ 49.8 → 50.
TEST(AlphaKernels, PremultiplyThenUnmultiplyLosesALittle) {
    const Pixel<uint8_t> premultiplied = runOne<uint8_t>(premultRows8, {200, 100, 50, 128});
    EXPECT_TRUE(same(runOne<uint8_t>(unmultRows8, premultiplied), Pixel<uint8_t>{199, 100, 50, 128}));
}

// A 70-row band reports at 0, 32 and 64 of 70. A one-row band reports once, and an empty band
// never reports. The zero-width band of 33 rows still reports twice.
TEST(AlphaKernels, ProgressAfterEvery32RowsOfTheBand) {
    const struct {
        Rect band;
        std::vector<std::pair<int64_t, int64_t>> reports;
    } cases[] = {
        {{0, 5, 1, 75}, {{0, 70}, {32, 70}, {64, 70}}},
        {{0, 5, 1, 6}, {{0, 1}}},
        {{0, 5, 1, 5}, {}},
        {{0, 5, 0, 38}, {{0, 33}, {32, 33}}},  // rows without pixels count
    };
    // The 1x80 image with a one-pixel stride holds every band row; the highest is row 74.
    std::vector<Pixel<uint8_t>> pixels(80);
    const ImageView image{Rect{0, 0, 1, 80}, pixels.data(), sizeof(Pixel<uint8_t>)};
    for (const auto& c : cases) {
        RecordingProgress progress;
        premultRows8(image, SourceAccessor{image}, c.band, AlphaOp{}, progress);
        EXPECT_EQ(progress.reports, c.reports) << "band rows " << c.band.y1 << ".." << c.band.y2;
    }
}

// An image inside a guarded buffer, with rows that may run upwards and
// pixels at odd addresses.
template <class T>
struct TestImage {
    // P is the bytes in one pixel. kGuard bytes of 0xA5 sit before and after the image, so a stray
    // write outside it changes the buffer.
    static constexpr int64_t P = sizeof(Pixel<T>);
    static constexpr size_t kGuard = 16;

    TestImage(const Rect& bounds, bool upwards, size_t misalign) : bounds(bounds) {
        // The extra 3 bytes per row put successive rows on different alignments. For 8 pixels of
        // uint8_t, a row is 8·4+3 = 35 bytes.
        const int64_t stride = width(bounds) * P + 3;
        bytes.assign(2 * kGuard + misalign + size_t(stride * height(bounds)), 0xA5);
        originOffset = int64_t(kGuard + misalign);
        rowBytes = stride;
        // When upwards, the origin moves to the last row and rowBytes turns negative, so row y1
        // lies at the highest address and each later row sits below it.
        if (upwards) {
            originOffset += (height(bounds) - 1) * stride;
            rowBytes = -stride;
        }
    }

    unsigned char* origin() { return bytes.data() + originOffset; }
    unsigned char* at(int32_t x, int32_t y) {
        // Addresses are relative to the bounds' corner, so negative coordinates such as x = -3 map
        // to column 0.
        return origin() + (int64_t(y) - bounds.y1) * rowBytes + (int64_t(x) - bounds.x1) * P;
    }
    Pixel<T> get(int32_t x, int32_t y) {
        Pixel<T> p;
        std::memcpy(p.data(), at(x, y), P);
        return p;
    }
    void set(int32_t x, int32_t y, const Pixel<T>& p) { std::memcpy(at(x, y), p.data(), P); }
    ImageView view() { return ImageView{bounds, origin(), rowBytes}; }

    Rect bounds;
    std::vector<unsigned char> bytes;
    int64_t originOffset;
    int64_t rowBytes;
};

template <class T>
Pixel<T> randomPixel(std::mt19937& random) {
    Pixel<T> p;
    if constexpr (std::is_same_v<T, float>) {
        std::uniform_real_distribution<float> value(-0.25f, 1.5f);
        for (float& c : p) c = value(random);
        if (random() % 5 == 0) p[3] = 0.0f;
    } else {
        for (T& c : p) c = T(random());
        if (random() % 5 == 0) p[3] = 0;
    }
    return p;
}

template <class T>
struct AlphaKernelLayout : ::testing::Test {
    // Each typed test runs both the premultiply and the unmultiply kernel for its channel type.
    static constexpr AlphaRowKernel* kernels[] = {&premultRows<T>, &unmultRows<T>};
};

using ChannelTypes = ::testing::Types<uint8_t, uint16_t, float>;
TYPED_TEST_SUITE(AlphaKernelLayout, ChannelTypes);

// Each pixel of the band must be what the kernel makes of it alone; every
// other byte of the output buffer stays as it was.
TYPED_TEST(AlphaKernelLayout, BandOfLargerImagesWritesOnlyTheBand) {
    using T = TypeParam;
    const struct {
        bool inUpwards, outUpwards;
        size_t inMisalign, outMisalign;
    } layouts[] = {{false, false, 0, 0}, {true, false, 1, 0}, {false, true, 0, 3}, {true, true, 2, 1}};
    // The band lies inside both the input bounds {-3,0,5,7} and the smaller output bounds
    // {-2,1,4,6}.
    const Rect band{-1, 2, 3, 5};
    std::mt19937 random(7);
    for (AlphaRowKernel* kernel : this->kernels) {
        for (const auto& l : layouts) {
            SCOPED_TRACE(::testing::Message() << "upwards " << l.inUpwards << l.outUpwards << ", misalign "
                                              << l.inMisalign << l.outMisalign);
            TestImage<T> in(Rect{-3, 0, 5, 7}, l.inUpwards, l.inMisalign);
            TestImage<T> out(Rect{-2, 1, 4, 6}, l.outUpwards, l.outMisalign);
            for (int32_t y = in.bounds.y1; y < in.bounds.y2; ++y)
                for (int32_t x = in.bounds.x1; x < in.bounds.x2; ++x) in.set(x, y, randomPixel<T>(random));
            // The copy keeps the output's guard bytes, padding and pixels outside the band. Only
            // band pixels are then replaced with runOne's result.
            TestImage<T> expected = out;
            for (int32_t y = band.y1; y < band.y2; ++y)
                for (int32_t x = band.x1; x < band.x2; ++x) expected.set(x, y, runOne<T>(*kernel, in.get(x, y)));

            NoProgress progress;
            kernel(out.view(), SourceAccessor{in.view()}, band, AlphaOp{}, progress);
            // The whole byte buffers are compared, so any write to guards, padding or out-of-band
            // pixels fails the test.
            EXPECT_EQ(out.bytes, expected.bytes);
        }
    }
}

TYPED_TEST(AlphaKernelLayout, InPlaceMatchesSeparateOutput) {
    using T = TypeParam;
    std::mt19937 random(11);
    const Rect bounds{0, 0, 9, 4};
    for (AlphaRowKernel* kernel : this->kernels) {
        TestImage<T> in(bounds, false, 1);
        for (int32_t y = 0; y < bounds.y2; ++y)
            for (int32_t x = 0; x < bounds.x2; ++x) in.set(x, y, randomPixel<T>(random));
        TestImage<T> separate(bounds, true, 0);
        NoProgress progress;
        kernel(separate.view(), SourceAccessor{in.view()}, bounds, AlphaOp{}, progress);
        // Source and destination are the same view here. Each pixel must come out as it does from
        // the separate upward output.
        kernel(in.view(), SourceAccessor{in.view()}, bounds, AlphaOp{}, progress);
        for (int32_t y = 0; y < bounds.y2; ++y)
            for (int32_t x = 0; x < bounds.x2; ++x)
                EXPECT_TRUE(same(in.get(x, y), separate.get(x, y))) << x << ", " << y;
    }
}

}  // namespace

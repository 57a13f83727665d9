// One lane formula per mode: the 8-bit and 16-bit four-pixel groups of the
// SSE4.1 build must give, bit for bit, what its float groups give on the same
// pixels normalised as the integer groups normalise them (the channel times
// the float 1/255 or 1/65535), converted back as the integer groups convert
// (times 255 or 65535, rounded half to even, saturated, NaN to 0). Every
// (bottom, top) pair of 8-bit channel values, and a sample of 16-bit ones,
// under two alphas and two opacities.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/image/blend/simd/OnePixel.h"
#include "tests/image/blend/simd/Rows.h"

namespace {

using ZQ::Image::ImageView;
using ZQ::Image::Rect;

// Normal, the effect's LumaMask, a product, a formula with branches and a
// root, a colour mode, and a quotient with its guard.
const int kModes[] = {0, 31, 2, 15, 26, 25};
const float kOpacities[] = {1.0f, 0.5f};

// 256 x 256 pixels: row y holds bottom value y, column x top value x, each
// channel taking the pair through its own shift of both values, so every pair
// of values meets in every channel, inside colours that are not grey.
constexpr int32_t kSide = 256;

template <class T>
struct Depth;
template <>
struct Depth<uint8_t> {
    static constexpr float white = 255.0f;
    static constexpr uint32_t reciprocalBits = 0x3B808081u;
    static uint8_t value(int i) { return uint8_t(i); }
};
template <>
struct Depth<uint16_t> {
    static constexpr float white = 65535.0f;
    static constexpr uint32_t reciprocalBits = 0x37800080u;
    // Every 257th word, moved off the byte-like values by a varying offset,
    // with 0 and 65535 among them.
    static uint16_t value(int i) { return i == 255 ? 65535 : uint16_t(257 * i + (i * 101) % 257); }
};

float reciprocal(uint32_t bits) {
    float r;
    std::memcpy(&r, &bits, sizeof r);
    return r;
}

// Planar storage of one 256 x 256 image, 16-byte aligned.
template <class C>
struct Image {
    Image() : storage(size_t(kSide) * kSide * 4 * sizeof(C) + 16) {}
    C* pixel(int32_t x, int32_t y) {
        const uintptr_t p = reinterpret_cast<uintptr_t>(storage.data());
        C* base = reinterpret_cast<C*>((p + 15) & ~uintptr_t(15));
        return base + (size_t(y) * kSide + size_t(x)) * 4;
    }
    ImageView view() {
        return ImageView{Rect{0, 0, kSide, kSide}, pixel(0, 0), int64_t(kSide) * 4 * int64_t(sizeof(C))};
    }
    std::vector<unsigned char> storage;
};

template <class T>
T converted(float v) {
    const float scaled = v * Depth<T>::white;
    if (std::isnan(scaled)) return 0;
    const float rounded = std::nearbyintf(scaled);
    if (rounded <= 0.0f) return 0;
    return rounded >= Depth<T>::white ? T(Depth<T>::white) : T(rounded);
}

template <class T>
std::string show(const T* p) {
    return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ", " +
           std::to_string(p[3]) + ")";
}

template <class T>
void agreeWithFloat() {
    const float r = reciprocal(Depth<T>::reciprocalBits);
    Image<T> bottom, top, out;
    Image<float> bottomF, topF, outF;
    for (const T alpha : {T(Depth<T>::white), T(Depth<T>::value(128))}) {
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x) {
                T* b = bottom.pixel(x, y);
                T* t = top.pixel(x, y);
                for (int c = 0; c < 3; ++c) {
                    b[c] = Depth<T>::value((y + 85 * c) & 255);
                    t[c] = Depth<T>::value((x + 37 * c) & 255);
                }
                b[3] = t[3] = alpha;
                for (int c = 0; c < 4; ++c) {
                    volatile float wide = float(b[c]);
                    bottomF.pixel(x, y)[c] = wide * r;
                    wide = float(t[c]);
                    topF.pixel(x, y)[c] = wide * r;
                }
            }
        for (const int mode : kModes)
            for (const float op : kOpacities) {
                SCOPED_TRACE(::testing::Message() << "mode " << mode << ", alphas " << +alpha << ", opacity " << op);
                blendtest::NoProgress progress;
                const Rect band{0, 0, kSide, kSide};
                ASSERT_TRUE(ZQ::Image::blendSse41<T>(out.view(), bottom.view(), top.view(), band, progress, mode, op));
                ASSERT_TRUE(
                    ZQ::Image::blendSse41<float>(outF.view(), bottomF.view(), topF.view(), band, progress, mode, op));
                int apart = 0;
                for (int32_t y = 0; y < kSide; ++y)
                    for (int32_t x = 0; x < kSide; ++x) {
                        const T* got = out.pixel(x, y);
                        T want[4];
                        for (int c = 0; c < 4; ++c) want[c] = converted<T>(outF.pixel(x, y)[c]);
                        if (std::memcmp(got, want, sizeof want) == 0) continue;
                        if (++apart <= 3)
                            ADD_FAILURE() << "bottom " << show(bottom.pixel(x, y)) << ", top " << show(top.pixel(x, y))
                                          << ": got " << show(got) << ", the float group gives " << show(want);
                    }
                EXPECT_EQ(apart, 0);
            }
    }
}

TEST(Sse41LaneAgreement, ByteGroupsAreTheFloatGroupsOnEveryPairOfValues) { agreeWithFloat<uint8_t>(); }

TEST(Sse41LaneAgreement, WordGroupsAreTheFloatGroupsOnASampleOfPairs) { agreeWithFloat<uint16_t>(); }

}  // namespace

// The flash effect's flash frame rendered through the real bundle under each
// STROBIX_SIMD ceiling. The bundle reads the variable when it loads, so every
// render loads it anew. Source and Output are straight, so the luminance-mask
// blend's colour and alpha reach the output as the blend leaves them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "effect/QuirkBundle.h"
#include "image/ImageView.h"
#include "image/blend/BlendMode.h"
#include "image/blend/BlendPortable.h"
#include "support/LoadedBundle.h"
#include "support/SimdCeilings.h"
#include "tools/testhost/Frame.h"

namespace {

struct Depth {
    const char* name;
    const char* ofx;
    int bits;
    size_t pixelBytes() const { return size_t(bits) / 2; }
};
const Depth kDepths[] = {{"8-bit", kOfxBitDepthByte, 8}, {"16-bit", kOfxBitDepthShort, 16},
                         {"float", kOfxBitDepthFloat, 32}};
const Depth& kFloat = kDepths[2];

// An odd width leaves single pixels after the groups of four; an output
// shifted off the 16-byte grid sends every pixel of it through them.
constexpr int kWidth = 203, kHeight = 37;
const size_t kOutputShifts[] = {0, 4};

// Random straight pixels, the same for every ceiling.
void fillSource(testhost::Frame& frame, const Depth& d) {
    std::mt19937 random(29);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            auto* p = static_cast<unsigned char*>(frame.pixel(x, y));
            for (int c = 0; c < 4; ++c) {
                const double v = std::uniform_real_distribution<double>(0.0, 1.0)(random);
                if (d.bits == 8) p[c] = static_cast<unsigned char>(v * 255.0);
                if (d.bits == 16) {
                    const auto w = static_cast<uint16_t>(v * 65535.0);
                    std::memcpy(p + 2 * c, &w, 2);
                }
                if (d.bits == 32) {
                    const auto w = static_cast<float>(v);
                    std::memcpy(p + 4 * c, &w, 4);
                }
            }
        }
}

struct Rendered {
    std::vector<unsigned char> source, output;  // the frame's pixels, row after row
};

// Frame 0 of a loaded bundle over the random Source, into an Output shifted
// by outputShift bytes.
Rendered renderFrame(support::LoadedBundle& b, const char* simd, const Depth& d, size_t outputShift) {
    testhost::Clip& source = b.effect.defineClip("Source");
    testhost::Clip& output = b.effect.defineClip("Output");
    for (testhost::Clip* clip : {&source, &output}) {
        clip->properties().setDoubles(kOfxImageEffectPropRegionOfDefinition, {0, 0, double(kWidth), double(kHeight)});
        clip->properties().setInt(kOfxImageClipPropConnected, 1);
    }
    source.setCropToRegion(true);
    testhost::ImageFormat format;
    format.depth = d.ofx;
    format.premultiplication = kOfxImageAlphaUnPremultiplied;
    testhost::FrameLayout outputLayout;
    outputLayout.misalign = outputShift;
    output.setFrame({0, 0, kWidth, kHeight}, format, outputLayout).fill(0xAB);
    fillSource(source.setFrame({0, 0, kWidth, kHeight}, format), d);
    b.host.threading().setNumCPUs(3);

    testhost::PropertySet in, out;
    in.setInts(kOfxImageEffectPropRenderWindow, {0, 0, kWidth, kHeight});
    in.setDoubles(kOfxImageEffectPropRenderScale, {1.0, 1.0});
    in.setDouble(kOfxPropTime, 0.0);
    EXPECT_EQ(b.call(kOfxImageEffectActionRender, &in, &out), kOfxStatOK) << simd;

    Rendered r;
    for (int y = 0; y < kHeight; ++y) {
        const auto* s = static_cast<const unsigned char*>(source.frame(0.0)->pixel(0, y));
        const auto* o = static_cast<const unsigned char*>(output.frame(0.0)->pixel(0, y));
        r.source.insert(r.source.end(), s, s + kWidth * d.pixelBytes());
        r.output.insert(r.output.end(), o, o + kWidth * d.pixelBytes());
    }
    return r;
}

// Frame 0 flashes at the default quirk time: the blend's opacity is 1.
Rendered renderFlash(const char* simd, const Depth& d, size_t outputShift) {
    std::unique_ptr<support::QuirkBundle> q;
    {
        const support::BundleCeiling ceiling(simd);
        q = std::make_unique<support::QuirkBundle>();
    }
    return renderFrame(q->b, simd, d, outputShift);
}

// The effect's matte alone, through the graph test effect with the effect's
// settings: levels 0.11 to 0.165 onto 0 to 1, grey by value, a Gaussian blur
// of 30 pixels both ways.
Rendered renderMatte(const char* simd, const Depth& d) {
    std::unique_ptr<support::LoadedBundle> b;
    {
        const support::BundleCeiling ceiling(simd);
        b = std::make_unique<support::LoadedBundle>("GraphEffect");
    }
    b->host.properties().setString("StrobixTest.Graph",
                                   "blur(hsv(levels(layer, 0.11, 0.165, 0, 1, 1, 1), 0, 0, 1), 30)");
    return renderFrame(*b, simd, d, 0);
}

float floatAt(const std::vector<unsigned char>& bytes, size_t pixel, int channel) {
    float v;
    std::memcpy(&v, bytes.data() + pixel * 16 + size_t(channel) * 4, 4);
    return v;
}

// The mask keeps the Source's colour: moved, never computed, in every build.
TEST(QuirkRenderSimd, AFlashKeepsTheSourceColourUnderEveryCeiling) {
    for (const char* simd : {"portable", "sse2", "ssse3", "sse41"})
        for (const Depth& d : kDepths)
            for (const size_t shift : kOutputShifts) {
                SCOPED_TRACE(std::string(simd) + ", " + d.name + ", output shifted by " + std::to_string(shift));
                const Rendered r = renderFlash(simd, d, shift);
                const size_t colourBytes = 3 * d.pixelBytes() / 4;
                int changed = 0;
                for (size_t i = 0; i < size_t(kWidth) * kHeight; ++i)
                    changed += std::memcmp(&r.output[i * d.pixelBytes()], &r.source[i * d.pixelBytes()],
                                           colourBytes) != 0;
                EXPECT_EQ(changed, 0);
            }
}

// The matte's filters have SIMD builds of their own, so a frame under the
// portable ceiling has another matte; among the SIMD ceilings the matte is
// the same and only the blend's build changes. The SSE4.1 float luma sums
// blue first in groups of four where the other builds sum red first: L
// parts by 3u (u = 2^-24, each sum within 1.5u of the exact one), then
// L*At' and *Ab round once each on either side.
TEST(QuirkRenderSimd, FloatFlashAlphaUnderSse41IsWithinTheLumaOrderOfTheOtherBuilds) {
    constexpr double u = 0x1p-24;
    const double allowed = 3 * u * (1 + 2 * u) * (1 + 2 * u) + 4 * u;
    for (const size_t shift : kOutputShifts)
        for (const char* other : {"ssse3", "sse2"}) {
            SCOPED_TRACE(std::string("against ") + other + ", output shifted by " + std::to_string(shift));
            const Rendered sse41 = renderFlash("sse41", kFloat, shift);
            const Rendered below = renderFlash(other, kFloat, shift);
            double worst = 0;
            for (size_t i = 0; i < size_t(kWidth) * kHeight; ++i)
                worst = std::max(worst, std::fabs(double(floatAt(sse41.output, i, 3)) - floatAt(below.output, i, 3)));
            EXPECT_LE(worst, allowed);
        }
}

uint32_t channelAt(const Depth& d, const std::vector<unsigned char>& bytes, size_t pixel, int channel) {
    if (d.bits == 8) return bytes[pixel * 4 + size_t(channel)];
    uint16_t v;
    std::memcpy(&v, bytes.data() + pixel * 8 + size_t(channel) * 2, 2);
    return v;
}

// At 8 and 16 bits the matte is the same under the SIMD ceilings too. The
// blend's builds may round its alpha differently (half to even in groups of
// four, 0.5 added and truncated elsewhere, the luma summed in either order),
// each to the nearest whole unit of values that lie far closer than one unit
// apart, so no two land more than one unit apart.
TEST(QuirkRenderSimd, IntegerFlashAlphaUnderEverySimdCeilingIsWithinOneUnit) {
    for (const Depth& d : {kDepths[0], kDepths[1]})
        for (const size_t shift : kOutputShifts) {
            SCOPED_TRACE(std::string(d.name) + ", output shifted by " + std::to_string(shift));
            const Rendered sse41 = renderFlash("sse41", d, shift);
            for (const char* other : {"ssse3", "sse2"}) {
                const Rendered below = renderFlash(other, d, shift);
                int apart = 0;
                for (size_t i = 0; i < size_t(kWidth) * kHeight; ++i) {
                    const int64_t a = channelAt(d, sse41.output, i, 3), b = channelAt(d, below.output, i, 3);
                    apart += a - b > 1 || b - a > 1;
                }
                EXPECT_EQ(apart, 0) << other;
            }
        }
}

// Under the portable ceiling the matte's filters run their portable kernels,
// under the SIMD ceilings their SIMD builds, and the two mattes part: the
// blur's four-channel line filter sums its feed-forward terms in float with
// float coefficients where the scalar one works in double, which at a sigma
// of 30 moves a 16-bit matte by several units, and the portable levels and
// HSV kernels truncate where the SIMD ones round. The two ceilings' flash
// alphas therefore differ by more than the blend's own difference, and each
// is checked against the matte of its own ceiling, rendered alone: the flash
// frame is the luminance-mask blend of the Source by that matte, exactly
// under the portable ceiling (the same portable kernel), and within one unit
// of alpha under sse41, the bound of the SSE4.1 mask kernels against the
// portable one (half to even in groups of four, the luma summed blue first,
// 1/W multiplied for W divided); the colour is the Source's in both.
template <class T>
void expectMaskOfOwnMatte(const Depth& d) {
    for (const char* simd : {"portable", "sse41"})
        for (const size_t shift : kOutputShifts) {
            SCOPED_TRACE(std::string(simd) + ", " + d.name + ", output shifted by " + std::to_string(shift));
            Rendered flash = renderFlash(simd, d, shift);
            Rendered matte = renderMatte(simd, d);
            std::vector<unsigned char> expected(flash.output.size());
            const ZQ::Image::Rect band{0, 0, kWidth, kHeight};
            const int64_t rowBytes = int64_t(kWidth * d.pixelBytes());
            const auto view = [&](std::vector<unsigned char>& bytes) {
                return ZQ::Image::ImageView{band, bytes.data(), rowBytes};
            };
            struct : ZQ::Image::Progress {
                void setProgress(int64_t, int64_t) override {}
            } progress;
            ZQ::Image::blendPortable<T>(ZQ::Image::BlendMode::LumaMask, view(expected),
                                        ZQ::Image::SourceAccessor{view(flash.source)},
                                        ZQ::Image::SourceAccessor{view(matte.output)}, band, ZQ::Image::BlendOp{1.0f},
                                        progress);
            const int64_t allowed = std::string(simd) == "portable" ? 0 : 1;
            int colourApart = 0, alphaApart = 0;
            for (size_t i = 0; i < size_t(kWidth) * kHeight; ++i) {
                for (int c = 0; c < 3; ++c)
                    colourApart += channelAt(d, flash.output, i, c) != channelAt(d, expected, i, c);
                const int64_t a = channelAt(d, flash.output, i, 3), e = channelAt(d, expected, i, 3);
                alphaApart += a - e > allowed || e - a > allowed;
            }
            EXPECT_EQ(colourApart, 0);
            EXPECT_EQ(alphaApart, 0);
        }
}

TEST(QuirkRenderSimd, ByteFlashUnderPortableAndSse41IsTheMaskOfItsOwnCeilingsMatte) {
    expectMaskOfOwnMatte<uint8_t>(kDepths[0]);
}

TEST(QuirkRenderSimd, WordFlashUnderPortableAndSse41IsTheMaskOfItsOwnCeilingsMatte) {
    expectMaskOfOwnMatte<uint16_t>(kDepths[1]);
}

}  // namespace

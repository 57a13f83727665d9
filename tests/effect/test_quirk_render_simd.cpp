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

// Frame 0 flashes at the default quirk time: the blend's opacity is 1.
Rendered renderFlash(const char* simd, const Depth& d, size_t outputShift) {
    std::unique_ptr<support::QuirkBundle> q;
    {
        const support::BundleCeiling ceiling(simd);
        q = std::make_unique<support::QuirkBundle>();
    }
    testhost::Clip& source = q->b.effect.defineClip("Source");
    testhost::Clip& output = q->b.effect.defineClip("Output");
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
    q->b.host.threading().setNumCPUs(3);

    testhost::PropertySet in, out;
    in.setInts(kOfxImageEffectPropRenderWindow, {0, 0, kWidth, kHeight});
    in.setDoubles(kOfxImageEffectPropRenderScale, {1.0, 1.0});
    in.setDouble(kOfxPropTime, 0.0);
    EXPECT_EQ(q->b.call(kOfxImageEffectActionRender, &in, &out), kOfxStatOK) << simd;

    Rendered r;
    for (int y = 0; y < kHeight; ++y) {
        const auto* s = static_cast<const unsigned char*>(source.frame(0.0)->pixel(0, y));
        const auto* o = static_cast<const unsigned char*>(output.frame(0.0)->pixel(0, y));
        r.source.insert(r.source.end(), s, s + kWidth * d.pixelBytes());
        r.output.insert(r.output.end(), o, o + kWidth * d.pixelBytes());
    }
    return r;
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

}  // namespace

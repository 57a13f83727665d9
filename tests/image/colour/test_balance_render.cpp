// The levels filter rendered through the graph test effect's render entry
// point at every depth, in every build. The bundle carries its own copy of
// the processor ceiling, read from STROBIX_SIMD when it loads, so each build
// loads the bundle anew with that variable set; the test process's
// setSimdCeiling does not reach it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "host/ofx/OfxNames.h"
#include "image/FilterLayer.h"
#include "image/colour/BalanceFilter.h"
#include "image/colour/BalanceKernels.h"
#include "image/colour/BalanceSimd.h"
#include "support/LoadedBundle.h"
#include "support/SimdCeilings.h"
#include "tools/testhost/Frame.h"

namespace {

using namespace ZQ::Image;

using SimdVariable = support::BundleCeiling;

enum class Build { Portable, Sse2, Sse41 };
struct BuildCase {
    const char* variable;
    Build build;
};
const BuildCase kBuilds[] = {{"portable", Build::Portable}, {"sse2", Build::Sse2}, {"sse41", Build::Sse41}};

struct Depth {
    const char* ofx;
    int bits;
};
const Depth kDepths[] = {{kOfxBitDepthByte, 8}, {kOfxBitDepthShort, 16}, {kOfxBitDepthFloat, 32}};

struct Script {
    const char* text;
    bool clampWhite;
    float inLow, inHigh, outLow, outHigh, gamma;
};
// Scale 0.50000006 sets the builds apart at 8 and 16 bits.
const Script kScripts[] = {
    {"levels(layer, 0, 1, 0, 0.50000006, 1, 0)", false, 0.0f, 1.0f, 0.0f, 0.50000006f, 1.0f},
    {"levels(layer, 0.11, 0.165, 0, 1, 1, 1)", true, 0.11f, 0.165f, 0.0f, 1.0f, 1.0f},
    {"levels(layer, 0, 1, 0.1, 0.6, 0.45, 0)", false, 0.0f, 1.0f, 0.1f, 0.6f, 0.45f},
    {"levels(layer, 0, 1, 0, 0.50000006, 2.2, 1)", true, 0.0f, 1.0f, 0.0f, 0.50000006f, 2.2f},
};

template <class T>
constexpr float whiteOf() {
    return std::is_same_v<T, float> ? 1.0f : float(std::numeric_limits<T>::max());
}

// What one build's kernel makes of the window of the source.
template <class T>
void runBuild(Build b, const Script& s, const ImageView& out, const ImageView& in) {
    FilterLayer leaf{Rect{0, 0, 1, 1}};
    const BalanceFilter filter(&leaf, s.clampWhite, s.inLow, s.inHigh, s.outLow, s.outHigh, s.gamma);
    float so[2];
    filter.scaleAndOffset(so);
    const float p = balancePower(s.gamma);
    const bool gamma = s.gamma != 1.0f;
    struct : Progress {
        void setProgress(int64_t, int64_t) override {}
    } progress;
    if (b == Build::Portable) {
        const BalanceOp op{so[0], so[1] * whiteOf<T>(), p};
        auto* kernel = s.clampWhite ? (gamma ? balanceClampGammaRows<T> : balanceClampLinearRows<T>)
                                    : (gamma ? balanceGammaRows<T> : balanceLinearRows<T>);
        kernel(out, SourceAccessor{in}, out.bounds, op, progress);
    } else if (gamma) {
        auto* entry = b == Build::Sse41 ? (s.clampWhite ? sse41::balanceClampGamma<T> : sse41::balanceGamma<T>)
                                        : (s.clampWhite ? sse2::balanceClampGamma<T> : sse2::balanceGamma<T>);
        entry(out, in, out.bounds, progress, so[0], so[1], p);
    } else {
        auto* entry = b == Build::Sse41 ? (s.clampWhite ? sse41::balanceClampLinear<T> : sse41::balanceLinear<T>)
                                        : (s.clampWhite ? sse2::balanceClampLinear<T> : sse2::balanceLinear<T>);
        entry(out, in, out.bounds, progress, so[0], so[1]);
    }
}

// The graph test effect loaded with one build's ceiling, a 64x48 Source and
// Output, and a render window inside them.
struct GraphRender {
    explicit GraphRender(const char* simd) : simd(simd) {
        for (testhost::Clip* clip : {&source, &output}) {
            clip->properties().setDoubles(kOfxImageEffectPropRegionOfDefinition, {0, 0, 64, 48});
            clip->properties().setInt(kOfxImageClipPropConnected, 1);
        }
        in.setDouble(kOfxPropTime, 1.0);
        in.setInts(kOfxImageEffectPropRenderWindow, {window.x1, window.y1, window.x2, window.y2});
        in.setDoubles(kOfxImageEffectPropRenderScale, {1.0, 1.0});
        b.host.setFreshMemory(true);
        b.host.threading().setNumCPUs(3);
    }

    // The window's pixels after the render, row by row.
    std::vector<unsigned char> render(const Depth& depth, const Script& script) {
        testhost::ImageFormat format;
        format.depth = depth.ofx;
        testhost::FrameLayout odd;
        odd.misalign = 3;
        odd.padding = 5;
        source.setFrame({0, 0, 64, 48}, format, odd).fillPattern();
        odd.topDown = true;
        output.setFrame({0, 0, 64, 48}, format, odd).fill(0xAB);
        b.host.properties().setString("StrobixTest.Graph", script.text);
        EXPECT_EQ(b.call(kOfxImageEffectActionRender, &in, &out), kOfxStatOK);
        EXPECT_EQ(b.host.memory().liveBlocks(), 0u);
        return windowOf(*output.frame(1.0));
    }

    // The window of what build b makes of the Source.
    std::vector<unsigned char> expected(const Depth& depth, const Script& script, Build build) {
        testhost::Frame& from = *source.frame(1.0);
        const ImageView input{Rect{0, 0, 64, 48}, from.data(), from.rowBytes()};
        const int64_t rowBytes = width(window) * from.bytesPerPixel();
        std::vector<unsigned char> bytes(size_t(rowBytes * height(window)));
        const ImageView result{window, bytes.data(), rowBytes};
        if (depth.bits == 8) runBuild<uint8_t>(build, script, result, input);
        if (depth.bits == 16) runBuild<uint16_t>(build, script, result, input);
        if (depth.bits == 32) runBuild<float>(build, script, result, input);
        return bytes;
    }

    std::vector<unsigned char> windowOf(testhost::Frame& frame) const {
        std::vector<unsigned char> bytes;
        const size_t row = size_t(width(window) * frame.bytesPerPixel());
        for (int y = window.y1; y < window.y2; ++y) {
            const auto* p = static_cast<const unsigned char*>(frame.pixel(window.x1, y));
            bytes.insert(bytes.end(), p, p + row);
        }
        return bytes;
    }

    SimdVariable simd;  // before the bundle, which reads it when it loads
    support::LoadedBundle b{"GraphEffect"};
    testhost::Clip& source = b.effect.defineClip("Source");
    testhost::Clip& output = b.effect.defineClip("Output");
    testhost::PropertySet in, out;
    Rect window{5, 3, 59, 44};
};

TEST(LevelsGraphRender, EveryBuildRendersItsOwnPixelsAtEveryDepth) {
    // window bytes per script and depth, for each build
    std::map<std::pair<int, int>, std::vector<unsigned char>> byBuild[3];
    for (const BuildCase& build : kBuilds) {
        GraphRender graph(build.variable);
        for (size_t s = 0; s < std::size(kScripts); ++s)
            for (const Depth& depth : kDepths) {
                SCOPED_TRACE(std::string(build.variable) + ", " + std::to_string(depth.bits) + " bits, " +
                             kScripts[s].text);
                const std::vector<unsigned char> got = graph.render(depth, kScripts[s]);
                EXPECT_TRUE(got == graph.expected(depth, kScripts[s], build.build));
                byBuild[int(build.build)][{int(s), depth.bits}] = got;
            }
    }
    // Had the bundle run one build throughout, these would be equal.
    EXPECT_NE((byBuild[int(Build::Portable)][{0, 8}]), (byBuild[int(Build::Sse2)][{0, 8}]));
    EXPECT_NE((byBuild[int(Build::Sse2)][{0, 16}]), (byBuild[int(Build::Sse41)][{0, 16}]));
}

}  // namespace

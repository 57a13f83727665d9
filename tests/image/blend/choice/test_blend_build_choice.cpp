// Which build blends the bands of a blend filter: the highest one the
// processor has at or below the ceiling, at every depth. The SIMD entries are
// stand-ins that record their calls, so the choice is seen, not guessed from
// pixels that several builds compute alike.
#include <cpuid.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingEntries.h"
#include "image/blend/BlendFilter.h"
#include "support/SimdCeilings.h"
#include "support/StubEffect.h"
#include "tests/image/GraphTestNodes.h"
#include "tools/testhost/TestHost.h"

namespace {

using namespace ZQ::Image;
using choicetest::Build;
using choicetest::EntryCall;
using ZQ::Platform::SimdCeiling;

// From the processor's own report, not through the probe under test.
Build processorsHighestBuild() {
    // Reads the feature flags of CPUID leaf 1 and checks the highest build first, so a processor
    // with SSE4.1 is reported as Sse41 even though it also has SSSE3 and SSE2.
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return Build::Portable;
    if (ecx & (1u << 19)) return Build::Sse41;
    if (ecx & (1u << 9)) return Build::Ssse3;
    if (edx & (1u << 26)) return Build::Sse2;
    return Build::Portable;
}

const char* nameOf(Build build) {
    switch (build) {
    case Build::Sse41: return "sse41";
    case Build::Ssse3: return "ssse3";
    case Build::Sse2: return "sse2";
    default: return "portable";
    }
}

// Pixels of one layer; every byte starts at `fill`.
struct Picture {
    Picture(support::StubEffect* host, const Rect& bounds, int32_t depth, unsigned char fill) : layer(host) {
        layer.bounds = bounds;
        layer.bitDepth = depth;
        layer.components = 4;
        // Each pixel has four channels of depth / 8 bytes each. For example, 7 pixels at 16 bits
        // give 7 * 4 * 2 = 56 bytes per row, and the 9 rows give 504 bytes.
        layer.rowBytes = width(bounds) * 4 * (depth / 8);
        bytes.assign(size_t(layer.rowBytes) * size_t(height(bounds)), fill);
        layer.data = bytes.data();
    }
    std::vector<unsigned char> bytes;
    ImageLayer layer;
};

struct BlendBuildChoice : ::testing::Test {
    BlendBuildChoice() {
        adaptor.attach(host.ofxHost(), effect.handle(), nullptr, nullptr);
        // With three CPUs the image is split into several bands. Each band makes its own choice of
        // build, so every recorded call is checked below, not just the first.
        host.threading().setNumCPUs(3);  // several bands, each choosing alone
    }

    testhost::TestHost host;
    testhost::Effect& effect = host.createEffect("OfxImageEffectContextFilter");
    support::StubEffect adaptor;
    graphtest::Graph g;
    FilterBase& leaf = *g.add("leaf");
};

TEST_F(BlendBuildChoice, TheHighestBuildAtOrBelowTheCeiling) {
    const struct {
        SimdCeiling ceiling;
        Build build;  // on a processor with every build
    } ceilings[] = {
        {SimdCeiling::Portable, Build::Portable},
        {SimdCeiling::Sse2, Build::Sse2},
        {SimdCeiling::Ssse3, Build::Ssse3},
        {SimdCeiling::Sse41, Build::Sse41},
        {SimdCeiling::None, Build::Sse41},
    };
    const Build processor = processorsHighestBuild();
    const Rect bounds{0, 0, 7, 9};
    for (const auto& c : ceilings) {
        for (const int32_t depth : {8, 16, 32}) {
            // Build is ordered from Portable to Sse41, so std::min lowers the expected build to
            // what the processor has. For example, a ceiling of Ssse3 on a processor with only
            // SSE2 expects Sse2.
            const Build expected = std::min(c.build, processor);
            SCOPED_TRACE(::testing::Message() << "ceiling " << int(c.ceiling) << ", " << depth << "-bit: expected "
                                              << nameOf(expected));
            support::CeilingGuard ceiling(c.ceiling);
            Picture bottom(&adaptor, bounds, depth, 0x20), top(&adaptor, bounds, depth, 0x30),
                out(&adaptor, bounds, depth, 0x5A);
            BlendFilter filter(&leaf, &leaf, BlendMode::LumaMask, 1.0f);
            ImageLayer* inputs[] = {&bottom.layer, &top.layer};
            // Clears any calls left over from earlier iterations, so that the calls taken after
            // the render belong to this ceiling and depth alone.
            choicetest::takeEntryCalls();
            filter.renderCpu(&adaptor, &out.layer, inputs);

            const std::vector<EntryCall> calls = choicetest::takeEntryCalls();
            const bool outputWritten = std::any_of(out.bytes.begin(), out.bytes.end(), [](unsigned char b) {
                return b != 0x5A;
            });
            if (expected == Build::Portable) {
                // gtest streams the message only when the check fails, so calls[0] is read only
                // when the list has at least one call.
                EXPECT_TRUE(calls.empty()) << calls.size() << " bands went to a SIMD build, the first to "
                                           << nameOf(calls[0].build);
                EXPECT_TRUE(outputWritten) << "the portable kernel wrote nothing";
                continue;
            }
            ASSERT_FALSE(calls.empty()) << "no SIMD entry ran";
            for (const EntryCall& call : calls) {
                EXPECT_STREQ(nameOf(call.build), nameOf(expected));
                EXPECT_EQ(call.depth, depth);
            }
            EXPECT_FALSE(outputWritten) << "the portable kernel ran after a SIMD entry took the band";
        }
    }
}

}  // namespace

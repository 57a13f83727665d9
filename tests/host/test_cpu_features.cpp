/*
 * Checks three things. cpuFeaturesFrom turns each sysctl key into its feature bits through an
 * injected lookup. The platform sysctlbyname follows the errno contract for unknown keys, size
 * queries, short buffers and new values. The SIMD ceiling hides every build above it. The ceiling
 * is process-wide, so the fixture saves it in SetUp and restores it in TearDown, and the last test
 * compares it with what STROBIX_SIMD held at load.
 */
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "host/CpuFeatures.h"
#include "host/Sysctl.h"

using ZQ::cpuFeatures;
using ZQ::cpuFeaturesFrom;
using ZQ::Platform::SimdCeiling;

namespace {

// What the fake system answers: key -> value; a missing key fails.
std::map<std::string, int> gFakeKeys;
// Set whenever a lookup arrives with a size other than 4, a nonzero value or any new value, which
// means the caller did not reset value and size before that key.
bool gFakeSawDirtyArguments = false;

// Has sysctlbyname's signature and answers only the keys in gFakeKeys.
int fakeSysctl(const char* name, void* oldp, size_t* oldlenp, const void* newp, size_t newlen) {
    if (*oldlenp != 4 || *static_cast<int*>(oldp) != 0 || newp || newlen) gFakeSawDirtyArguments = true;
    auto it = gFakeKeys.find(name);
    if (it == gFakeKeys.end()) {
        // A failing call that still scribbles on the buffer must set nothing.
        *static_cast<int*>(oldp) = 1;
        *oldlenp = 0;
        return -1;
    }
    *static_cast<int*>(oldp) = it->second;
    return 0;
}

// An empty map gives 0, and a key present with value 0 sets nothing. Any nonzero value counts, so
// 7 for supplementalsse3 still sets 0x100. One key can set several bits: sse alone gives 0x26.
TEST(CpuFeatures, KeysMapToTheirBits) {
    struct Case {
        std::map<std::string, int> keys;
        uint32_t expected;
    };
    const Case cases[] = {
        {{}, 0},
        {{{"hw.optional.sse", 1}}, 0x26},
        {{{"hw.optional.sse4_2", 1}}, 0x1800},
        {{{"hw.optional.sse2", 0}, {"hw.optional.sse4_1", 0}}, 0},  // present but 0 sets nothing
        {{{"hw.optional.supplementalsse3", 7}}, 0x100},
        {{{"hw.optional.mmx", 1}, {"hw.optional.sse", 1}, {"hw.optional.sse2", 1}, {"hw.optional.sse3", 1},
          {"hw.optional.supplementalsse3", 1}, {"hw.optional.sse4_1", 1}, {"hw.optional.sse4_2", 1},
          {"hw.optional.aes", 1}, {"hw.optional.bmi1", 1}, {"hw.optional.f16c", 1},
          {"hw.optional.avx1_0", 1}, {"hw.optional.avx2_0", 1}, {"hw.optional.fma", 1}},
         0x1 | 0x26 | 0x40 | 0x80 | 0x100 | 0x400 | 0x1800 | 0x4000 | 0x2000 | 0x20000 | 0x100000 | 0x200000 |
             0x8000},
    };
    for (const Case& c : cases) {
        // The dirty flag is reset per case so that one case cannot fail the next.
        gFakeKeys = c.keys;
        gFakeSawDirtyArguments = false;
        EXPECT_EQ(cpuFeaturesFrom(&fakeSysctl), c.expected);
        EXPECT_FALSE(gFakeSawDirtyArguments) << "value or size not reset before a key";
    }
}

TEST(CpuFeatures, SysctlContract) {
    int value = -1;
    size_t size = sizeof value;
    errno = 0;
    // An unknown key answers -1 and sets errno to ENOENT.
    EXPECT_EQ(ZQ::Platform::sysctlbyname("hw.optional.nonsense", &value, &size, nullptr, 0), -1);
    EXPECT_EQ(errno, ENOENT);

    size = 0;
    // A null buffer asks only for the size, which comes back as 4.
    EXPECT_EQ(ZQ::Platform::sysctlbyname("hw.optional.sse2", nullptr, &size, nullptr, 0), 0);
    EXPECT_EQ(size, 4u);

    size = 2;
    // A 2-byte buffer is too small for the 4-byte value, so the call answers -1 with ENOMEM.
    EXPECT_EQ(ZQ::Platform::sysctlbyname("hw.optional.sse2", &value, &size, nullptr, 0), -1);
    EXPECT_EQ(errno, ENOMEM);

    const int one = 1;
    size = sizeof value;
    // Passing a new value is refused with EPERM even for a known key.
    EXPECT_EQ(ZQ::Platform::sysctlbyname("hw.optional.sse2", &value, &size, &one, sizeof one), -1);
    EXPECT_EQ(errno, EPERM);
}

class SimdCeilingTest : public ::testing::Test {
protected:
    void SetUp() override { saved = ZQ::Platform::simdCeiling(); }
    void TearDown() override { ZQ::Platform::setSimdCeiling(saved); }
    SimdCeiling saved{};
};

// Expected bits are the machine's bits masked by the ceiling, so a build the CPU lacks stays clear
// at every ceiling.
TEST_F(SimdCeilingTest, EveryCeilingHidesTheBuildsAboveIt) {
    const uint32_t builds = ZQ::CpuFeatureSse2 | ZQ::CpuFeatureSsse3 | ZQ::CpuFeatureSse41;
    struct Case {
        SimdCeiling ceiling;
        uint32_t allowed;  // build bits the ceiling lets through
    };
    const Case cases[] = {
        {SimdCeiling::Portable, 0},
        {SimdCeiling::Sse2, ZQ::CpuFeatureSse2},
        {SimdCeiling::Ssse3, ZQ::CpuFeatureSse2 | ZQ::CpuFeatureSsse3},
        {SimdCeiling::Sse41, builds},
        {SimdCeiling::None, builds},
    };
    uint32_t machine = 0;
    if (__builtin_cpu_supports("sse2")) machine |= ZQ::CpuFeatureSse2;
    if (__builtin_cpu_supports("ssse3")) machine |= ZQ::CpuFeatureSsse3;
    if (__builtin_cpu_supports("sse4.1")) machine |= ZQ::CpuFeatureSse41;
    for (const Case& c : cases) {
        ZQ::Platform::setSimdCeiling(c.ceiling);
        const uint32_t features = cpuFeatures();
        EXPECT_EQ(features & builds, machine & c.allowed) << static_cast<int>(c.ceiling);
        // Portable clears every bit, not only the three build bits.
        if (c.ceiling == SimdCeiling::Portable) {
            EXPECT_EQ(features, 0u);
        }
        // Every ceiling except None also clears SSE4.2, including Sse41.
        if (c.ceiling != SimdCeiling::None) {
            EXPECT_EQ(features & ZQ::CpuFeatureSse42, 0u);
        }
    }
}

// Only the exact lowercase names parse. Each failing case expects parsed to still be None.
TEST(SimdCeiling, ParsesTheFourNames) {
    const struct { const char* text; bool ok; SimdCeiling ceiling; } cases[] = {
        {"portable", true, SimdCeiling::Portable}, {"sse2", true, SimdCeiling::Sse2},
        {"ssse3", true, SimdCeiling::Ssse3},       {"sse41", true, SimdCeiling::Sse41},
        {"SSE2", false, SimdCeiling::None},        {"sse4.1", false, SimdCeiling::None},
        {"", false, SimdCeiling::None},
    };
    for (const auto& c : cases) {
        SimdCeiling parsed = SimdCeiling::None;
        EXPECT_EQ(ZQ::Platform::parseSimdCeiling(c.text, &parsed), c.ok) << c.text;
        EXPECT_EQ(parsed, c.ceiling) << c.text;
    }
}

// Run by CTest with STROBIX_SIMD set: the value read at load time holds.
TEST(SimdCeiling, FollowsTheEnvironmentAtLoad) {
    // When the variable is unset, or holds text that does not parse, the expected ceiling stays
    // None because the parse result is ignored.
    const char* text = std::getenv("STROBIX_SIMD");
    SimdCeiling expected = SimdCeiling::None;
    if (text) ZQ::Platform::parseSimdCeiling(text, &expected);
    EXPECT_EQ(ZQ::Platform::simdCeiling(), expected);
}

}  // namespace

// The device program cache: one build per name, a failed build remembered,
// the format definitions a build receives, and every program released once.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "host/Exception.h"
#include "image/ProgramCache.h"
#include "support/CommaLocale.h"
#include "support/FakeDevice.h"

namespace {

using ZQ::Image::ComponentFloat;
using ZQ::Image::ComponentSigned16;
using ZQ::Image::ComponentUnsigned16;
using ZQ::Image::ComponentUnsignedByte;
using ZQ::Image::DeviceProgram;
using ZQ::Image::ProgramCache;
using ZQ::Image::ProgramHandle;
using support::FakeDevice;

// The destructor drops the cache first, so that every program the cache held goes back to the
// device. It then checks that the device holds none, that no release named a program the device
// did not have, and that no call came with another device's handles.
struct ProgramCacheTest : ::testing::Test {
    ~ProgramCacheTest() override {
        cache.reset();
        EXPECT_TRUE(device.programs.empty());
        EXPECT_EQ(device.unknownReleases, 0);
        EXPECT_EQ(device.foreignHandles, 0);
    }
    // getOrBuild returns false after a fresh build and true when the name was already built. The
    // source is "kernel " followed by the name, and the options are empty.
    bool build(ProgramHandle& program, const std::string& name, const char* extra = nullptr) {
        return cache->getOrBuild(&device.context, program, name, "kernel " + name, "", extra);
    }

    FakeDevice device;
    std::unique_ptr<ProgramCache> cache = std::make_unique<ProgramCache>();
};

TEST_F(ProgramCacheTest, BuildsANameOnceAndSharesIt) {
    ProgramHandle first, second, other;
    EXPECT_FALSE(build(first, "blend"));
    EXPECT_TRUE(build(second, "blend"));
    EXPECT_FALSE(build(other, "levels"));
    // Three requests but only two device builds: the second "blend" reuses the first.
    EXPECT_EQ(device.calls[FakeDevice::BuildProgram], 2);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_NE(first->handle, other->handle);
    EXPECT_EQ(device.builds[0].source, "kernel blend");
    // An empty options string reaches the device as no options at all.
    EXPECT_FALSE(device.builds[0].hasOptions);
}

TEST_F(ProgramCacheTest, ProgramGoesBackToTheDeviceAfterItsLastHolder) {
    ProgramHandle node;
    build(node, "blend");
    const uint64_t handle = node->handle;
    cache.reset();
    // Destroying the cache does not release a program that a handle still shares.
    EXPECT_TRUE(device.releasedPrograms.empty());  // the node still holds it
    // Releasing the last holder sends the program back to the device and empties the handle.
    ZQ::Image::releaseProgramHandle(node);
    EXPECT_FALSE(node);
    ASSERT_EQ(device.releasedPrograms.size(), 1u);
    EXPECT_EQ(device.releasedPrograms[0], handle);
}

TEST_F(ProgramCacheTest, RecordThatHoldsAProgramIsNotOverwritten) {
    ProgramHandle node;
    build(node, "blend");
    ProgramHandle kept = node;
    // Building into a handle that already holds a program does not disturb other holders of that
    // program.
    build(node, "levels");
    EXPECT_NE(kept.get(), node.get());
    // The program kept by the other holder still exists on the device with the blend source.
    EXPECT_EQ(device.builds.at(0).source, device.programs.at(kept->handle));
}

TEST_F(ProgramCacheTest, FailedBuildIsRememberedAndNotTriedAgain) {
    // Only the first BuildProgram call throws.
    device.failOn(FakeDevice::BuildProgram);
    ProgramHandle program;
    EXPECT_THROW(build(program, "blend"), ZQ::Exception);
    for (int attempt = 0; attempt < 2; ++attempt) {
        ProgramHandle again;
        try {
            build(again, "blend");
            ADD_FAILURE() << "a failed name was built again";
        } catch (const ZQ::Exception& failure) {
            // Later requests for the failed name throw this message without calling the device
            // again.
            EXPECT_STREQ(failure.what(), "Previous build failure: blend");
        }
        // findBuilt also reports the remembered failure by throwing.
        EXPECT_THROW(cache->findBuilt(again, "blend"), ZQ::Exception);
    }
    EXPECT_EQ(device.calls[FakeDevice::BuildProgram], 1);
    ProgramHandle other;
    // The failure is kept per name, so a different name still builds.
    EXPECT_FALSE(build(other, "levels"));
}

TEST_F(ProgramCacheTest, FindBuiltLeavesAnUnknownNameAlone) {
    ProgramHandle program;
    // findBuilt returns false for a name never built and leaves the handle empty.
    EXPECT_FALSE(cache->findBuilt(program, "blend"));
    EXPECT_FALSE(program);
}

TEST_F(ProgramCacheTest, OptionsReachTheBuildAsGiven) {
    ProgramHandle program;
    cache->getOrBuild(&device.context, program, "blend", "source", "-O2", nullptr);
    ASSERT_TRUE(device.builds.at(0).hasOptions);
    EXPECT_EQ(device.builds[0].options, "-O2");
}

// One row of the definitions table: the context settings to apply, the source and extra
// definitions to build with, and the definitions string the device must receive.
struct DefinitionsCase {
    const char* label;
    bool addFormatDefines;
    uint8_t swizzle;
    int32_t componentType;
    int32_t whiteLevel;
    const char* source;
    const char* extra;
    const char* expected;  // null: the build receives no definitions
};

// The PIXEL_SCALE values are the white level over the component type's maximum, e.g. 128 / 255 =
// 0.501961 and 32768 / 65535 = 0.500008. A white level of 0, or one equal to the maximum, adds no
// scale. A source beginning with "BUILT", or a context that does not add format definitions,
// passes only the extras.
const DefinitionsCase definitionsCases[] = {
    {"identity", true, 0x1B, ComponentUnsignedByte, 0, "k", nullptr, nullptr},
    {"identity keeps extras", true, 0x1B, ComponentUnsignedByte, 0, "k", "-D A", "-D A "},
    {"reversed order", true, 0xE4, ComponentUnsignedByte, 0, "k", nullptr,
     "-D PIXEL_SWIZZLE=wzyx -D PIXEL_SWIZZLE1=wzyx"},
    {"order and inverse differ", true, 0x78, ComponentUnsignedByte, 0, "k", nullptr,
     "-D PIXEL_SWIZZLE=ywzx -D PIXEL_SWIZZLE1=wxzy"},
    {"white below byte maximum", true, 0x1B, ComponentUnsignedByte, 128, "k", nullptr,
     "-D PIXEL_SCALE=0.501961f"},
    {"16-bit white at its maximum", true, 0x1B, ComponentUnsigned16, 65535, "k", nullptr, nullptr},
    {"signed 16-bit white at its maximum", true, 0x1B, ComponentSigned16, 32767, "k", nullptr, nullptr},
    {"16-bit white at half", true, 0x1B, ComponentUnsigned16, 32768, "k", nullptr, "-D PIXEL_SCALE=0.500008f"},
    {"float white", true, 0x1B, ComponentFloat, 2, "k", nullptr, "-D PIXEL_SCALE=2.000000f"},
    {"everything", true, 0xE4, ComponentUnsignedByte, 128, "k", "-D A",
     "-D A -D PIXEL_SWIZZLE=wzyx -D PIXEL_SWIZZLE1=wzyx -D PIXEL_SCALE=0.501961f"},
    {"built program", true, 0xE4, ComponentUnsignedByte, 128, "BUILT k", "-D A", "-D A"},
    {"context converts nothing", false, 0xE4, ComponentUnsignedByte, 128, "k", "-D A", "-D A"},
};

// Each case builds under a new numbered name, so every getOrBuild reaches the device and the last
// recorded build is that case's own.
void checkDefinitions(FakeDevice& device, ProgramCache& cache) {
    int name = 0;
    for (const DefinitionsCase& c : definitionsCases) {
        SCOPED_TRACE(c.label);
        device.context.addFormatDefines = c.addFormatDefines;
        device.context.format.swizzle = c.swizzle;
        device.context.format.componentType = c.componentType;
        device.context.format.whiteLevel = c.whiteLevel;
        ProgramHandle program;
        cache.getOrBuild(&device.context, program, std::to_string(++name), c.source, "", c.extra);
        const FakeDevice::Build& received = device.builds.back();
        EXPECT_EQ(received.source, c.source);
        // When nothing is expected, the device must receive no definitions at all, not an empty
        // string.
        EXPECT_EQ(received.hasDefinitions, c.expected != nullptr);
        if (c.expected) {
            EXPECT_EQ(received.definitions, c.expected);
        }
    }
}

TEST_F(ProgramCacheTest, FormatDefinitionsFollowTheContextFormat) { checkDefinitions(device, *cache); }

// The scale is read by a device compiler, never in the host's locale.
TEST_F(ProgramCacheTest, FormatDefinitionsKeepTheirPointUnderADecimalCommaLocale) {
    support::CommaLocale locale;
    // Without a decimal-comma locale the test fails rather than skips.
    ASSERT_TRUE(locale.active()) << locale.why();
    checkDefinitions(device, *cache);
}

}  // namespace

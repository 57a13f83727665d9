/*
 * Tests the host's memory suite and image-memory suite through the function tables fetched from a
 * fresh TestHost. The checks cover reuse of freed blocks, poison fill in fresh mode, alignment and
 * byte accounting, and lock counting. They also check that freed or foreign handles are refused,
 * reading the results back through the host's memory() and imageMemory() counters.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "host/ofx/OfxNames.h"
#include "host/ofx/OfxSuites.h"
#include "tests/testhost/Fetch.h"

using testhost::TestHost;

namespace {

class Memory : public ::testing::Test {
protected:
    TestHost host;
    // These bind after host because members initialise in declaration order, so host must stay
    // declared first.
    const OfxMemorySuiteV1& mem = fetch<OfxMemorySuiteV1>(host, kOfxMemorySuite);
    const OfxImageEffectSuiteV1& fx = fetch<OfxImageEffectSuiteV1>(host, kOfxImageEffectSuite);
};

// Stops at the first byte that differs; a length of zero counts as a match.
bool allBytesAre(const void* p, size_t n, unsigned char byte) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i)
        if (b[i] != byte) return false;
    return true;
}

TEST_F(Memory, ReusesAFreedBlockOfTheSameSizeContentsAndAll) {
    void* first = nullptr;
    // The block is filled with 0x5A before the free so that a later reuse can be recognised by its
    // contents.
    ASSERT_EQ(mem.memoryAlloc(nullptr, 4096, &first), kOfxStatOK);
    std::memset(first, 0x5A, 4096);
    ASSERT_EQ(mem.memoryFree(first), kOfxStatOK);

    void* other = nullptr;
    // One byte short of the freed block, so getting the same address here would mean reuse is not
    // keyed on exact size.
    ASSERT_EQ(mem.memoryAlloc(nullptr, 4095, &other), kOfxStatOK);
    EXPECT_NE(other, first) << "only a block of the same size is reused";
    void* again = nullptr;
    ASSERT_EQ(mem.memoryAlloc(nullptr, 4096, &again), kOfxStatOK);
    EXPECT_EQ(again, first);
    // Reuse hands the block back as it was left, without clearing it.
    EXPECT_TRUE(allBytesAre(again, 4096, 0x5A));
    EXPECT_EQ(host.memory().reusedAllocations(), 1u);
    mem.memoryFree(other);
    mem.memoryFree(again);
}

TEST_F(Memory, FreshModeHandsOutPoisonEveryTime) {
    host.setFreshMemory(true);
    for (int round = 0; round < 2; ++round) {
        void* block = nullptr;
        ASSERT_EQ(mem.memoryAlloc(nullptr, 1000, &block), kOfxStatOK);
        EXPECT_TRUE(allBytesAre(block, 1000, host.memory().poison())) << round;
        // Zeroing before the free means the next round would read zeros, not poison, if fresh mode
        // returned the old contents.
        std::memset(block, 0, 1000);
        ASSERT_EQ(mem.memoryFree(block), kOfxStatOK);
    }
    OfxImageMemoryHandle image = nullptr;
    void* pixels = nullptr;
    ASSERT_EQ(fx.imageMemoryAlloc(nullptr, 64, &image), kOfxStatOK);
    ASSERT_EQ(fx.imageMemoryLock(image, &pixels), kOfxStatOK);
    // Image memory is checked against its cache's own poison value, which the code reads
    // separately from the plain memory poison.
    EXPECT_TRUE(allBytesAre(pixels, 64, host.imageMemory().cache().poison()));
    fx.imageMemoryUnlock(image);
    fx.imageMemoryFree(image);
}

TEST_F(Memory, AccountsForEveryBlockAndRejectsForeignOnes) {
    void* blocks[3] = {};
    const size_t sizes[3] = {1, 100, 1 << 20};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(mem.memoryAlloc(nullptr, sizes[i], &blocks[i]), kOfxStatOK);
        // Every block, even the one-byte one, must start on a 16-byte boundary.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blocks[i]) % 16, 0u);
    }
    EXPECT_EQ(host.memory().liveBlocks(), 3u);
    // The live bytes are 1 + 100 + 1048576 = 1048677, the exact requested sizes with no rounding.
    EXPECT_EQ(host.memory().liveBytes(), 1u + 100u + (1u << 20));
    EXPECT_EQ(mem.memoryFree(blocks[1]), kOfxStatOK);
    EXPECT_EQ(mem.memoryFree(blocks[1]), kOfxStatErrBadHandle) << "freed twice";
    int local = 0;
    EXPECT_EQ(mem.memoryFree(&local), kOfxStatErrBadHandle);
    EXPECT_EQ(host.memory().liveBlocks(), 2u);
    // This counts allocations made, not frees, so it stays at 3.
    EXPECT_EQ(host.memory().totalAllocations(), 3u);
    EXPECT_EQ(host.memory().peakBytes(), 1u + 100u + (1u << 20)) << "the high-water mark outlives a free";
    host.memory().resetPeak();
    // After the reset the peak drops to the current live total, 1 + 1048576 = 1048577.
    EXPECT_EQ(host.memory().peakBytes(), 1u + (1u << 20));
    // blocks[0] and [2] stay live: the host frees them when it dies.
}

TEST_F(Memory, ImageMemoryCountsLocksAndRefusesAFreedHandle) {
    OfxImageMemoryHandle image = nullptr;
    ASSERT_EQ(fx.imageMemoryAlloc(nullptr, 256, &image), kOfxStatOK);
    EXPECT_EQ(host.imageMemory().lockCount(image), 0);
    void* a = nullptr;
    void* b = nullptr;
    ASSERT_EQ(fx.imageMemoryLock(image, &a), kOfxStatOK);
    ASSERT_EQ(fx.imageMemoryLock(image, &b), kOfxStatOK);
    // Each lock of the same handle yields the same pixel address.
    EXPECT_EQ(a, b);
    EXPECT_EQ(host.imageMemory().lockCount(image), 2);
    EXPECT_EQ(fx.imageMemoryUnlock(image), kOfxStatOK);
    EXPECT_EQ(fx.imageMemoryUnlock(image), kOfxStatOK);
    EXPECT_EQ(fx.imageMemoryUnlock(image), kOfxStatErrValue) << "more unlocks than locks";
    EXPECT_EQ(host.imageMemory().liveHandles(), 1u);
    EXPECT_EQ(host.imageMemory().liveBytes(), 256u);

    ASSERT_EQ(fx.imageMemoryFree(image), kOfxStatOK);
    EXPECT_EQ(fx.imageMemoryLock(image, &a), kOfxStatErrBadHandle);
    EXPECT_EQ(fx.imageMemoryFree(image), kOfxStatErrBadHandle);
    EXPECT_EQ(host.imageMemory().liveHandles(), 0u);
    // The three misuses are the extra unlock, the lock after free and the second free.
    EXPECT_EQ(host.imageMemory().misuses(), 3u);

    int notAnEffect = 0;
    EXPECT_EQ(fx.imageMemoryAlloc(reinterpret_cast<OfxImageEffectHandle>(&notAnEffect), 8, &image),
              kOfxStatErrBadHandle);
}

}  // namespace

// Host memory blocks against the test host's accounting: which allocator is
// asked for how much, where data lands, and what happens when memory runs out.
#include <cstdint>
#include <new>

#include <gtest/gtest.h>

#include "host/ofx/HostMemoryBlock.h"
#include "support/StubEffect.h"
#include "tools/testhost/TestHost.h"

namespace {

using ZQ::Host::OFX::HostMemoryBlock;

// The pointer is turned into an integer so that the tests can check alignment with masks.
uintptr_t address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// A new-handler is a plain function, so the one under test reports through these.
int handlerCalls = 0;
// handlerRemoves names the injected failure that the new-handler removes, so the allocator's retry
// after calling the handler succeeds.
const char* handlerRemoves = nullptr;

// freeingHandler stands in for a handler that frees memory. It counts its calls and removes the
// named failure from the host that TestHost::current() returns.
void freeingHandler() {
    ++handlerCalls;
    testhost::TestHost::current()->failures().remove(handlerRemoves);
}

// NewHandlerGuard installs a handler and restores the previous one on destruction, so
// freeingHandler does not stay in force for later allocations or tests.
struct NewHandlerGuard {
    explicit NewHandlerGuard(std::new_handler handler) : previous(std::set_new_handler(handler)) {}
    ~NewHandlerGuard() { std::set_new_handler(previous); }
    std::new_handler previous;
};

struct HostMemoryBlockTest : ::testing::Test {
    // The stub effect is attached in the constructor, so its suites are already fetched when each
    // test body runs. host and effect are declared before adaptor, and member initialisation
    // follows that order.
    HostMemoryBlockTest() { adaptor.attach(host.ofxHost(), effect.handle(), nullptr, nullptr); }
    // TearDown fails a test if any memory-suite block or image-memory handle outlives it, meaning
    // the blocks' destructors did not give everything back.
    void TearDown() override {
        EXPECT_EQ(host.memory().liveBlocks(), 0u);
        EXPECT_EQ(host.imageMemory().liveHandles(), 0u);
    }

    testhost::TestHost host;
    testhost::Effect& effect = host.createEffect("OfxImageEffectContextFilter");
    support::StubEffect adaptor;
};

// While the image-effect suite is present, allocate uses image memory. It asks for exactly the
// requested 100 bytes, holds the handle locked once, and never touches the memory suite.
TEST_F(HostMemoryBlockTest, ImageMemoryIsAskedForExactlyAndKeptLocked) {
    HostMemoryBlock block(adaptor);
    EXPECT_EQ(block.effect, effect.handle());
    block.allocate(100);
    ASSERT_NE(block.data, nullptr);
    EXPECT_NE(block.imageMemory, nullptr);
    EXPECT_EQ(block.rawBlock, nullptr);
    EXPECT_EQ(block.size, 100u);
    EXPECT_EQ(host.imageMemory().liveBytes(), 100u);
    EXPECT_EQ(host.imageMemory().lockCount(block.imageMemory), 1);
    EXPECT_EQ(host.memory().liveBlocks(), 0u);

    block.allocate(0);  // gives the old block back and holds nothing
    EXPECT_EQ(block.data, nullptr);
    EXPECT_EQ(block.imageMemory, nullptr);
    EXPECT_EQ(host.imageMemory().liveHandles(), 0u);
    // Releasing the handle caused no unbalanced lock or unlock that the host would count as
    // misuse.
    EXPECT_EQ(host.imageMemory().misuses(), 0u);
}

// The memory-suite path is taken whenever imageEffectSuite is null or lacks imageMemoryAlloc. The
// host is asked for (n + 63) rounded down to a multiple of 32. For example, 33 gives 96 and 100
// gives 163 rounded down to 160. data is then rawBlock rounded up to 32, and at most 31 bytes of
// padding before it plus 100 still fit in 160.
TEST_F(HostMemoryBlockTest, MemorySuitePadsTheRequestAndAlignsData) {
    // The copy keeps every other function of the adaptor's suite but nulls imageMemoryAlloc, to
    // cover the case of a suite without image memory.
    OfxImageEffectSuiteV1 withoutImageMemory = *adaptor.imageEffectSuite;
    withoutImageMemory.imageMemoryAlloc = nullptr;
    const struct { uint64_t asked, hostGets; } cases[] = {{1, 64}, {31, 64}, {32, 64}, {33, 96}, {100, 160}};
    for (const OfxImageEffectSuiteV1* suite : {static_cast<const OfxImageEffectSuiteV1*>(nullptr),
                                               static_cast<const OfxImageEffectSuiteV1*>(&withoutImageMemory)}) {
        for (const auto& c : cases) {
            HostMemoryBlock block(adaptor);
            block.imageEffectSuite = suite;
            block.allocate(c.asked);
            ASSERT_NE(block.rawBlock, nullptr);
            EXPECT_EQ(block.size, c.asked);
            EXPECT_EQ(host.memory().liveBytes(), c.hostGets) << c.asked;
            // Adding 31 and clearing the low five bits rounds the raw address up to the next
            // multiple of 32, or leaves it as is when it is already aligned.
            EXPECT_EQ(address(block.data), (address(block.rawBlock) + 31) & ~uintptr_t(31));
            EXPECT_LE(address(block.data) + c.asked, address(block.rawBlock) + c.hostGets);
            EXPECT_EQ(host.imageMemory().liveHandles(), 0u);
        }
        EXPECT_EQ(host.memory().liveBlocks(), 0u);  // each freed by its destructor
    }
}

// A second allocate gives back the 10-byte handle before taking a 20-byte one, so only one handle
// is live.
TEST_F(HostMemoryBlockTest, ReallocatingGivesTheOldBlockBack) {
    HostMemoryBlock block(adaptor);
    block.allocate(10);
    block.allocate(20);
    EXPECT_EQ(host.imageMemory().liveHandles(), 1u);
    EXPECT_EQ(host.imageMemory().liveBytes(), 20u);
    block.release();
    block.release();  // nothing held: nothing to do
    EXPECT_EQ(host.imageMemory().liveHandles(), 0u);
    EXPECT_EQ(host.imageMemory().misuses(), 0u);
}

// Any of the three failing host calls makes allocate throw std::bad_alloc, and the block is left
// holding no data, handle or raw block. Each failing function is called exactly once.
TEST_F(HostMemoryBlockTest, ExhaustedHostThrowsBadAllocAndHoldsNothing) {
    const struct { const char* function; bool imageMemory; } cases[] = {
        {"imageMemoryAlloc", true}, {"imageMemoryLock", true}, {"memoryAlloc", false}};
    for (const auto& c : cases) {
        host.failures().clear();
        host.failures().inject(c.function, kOfxStatErrMemory);
        HostMemoryBlock block(adaptor);
        // Clearing the suite forces the memory-suite path, so that memoryAlloc is the call that
        // fails.
        if (!c.imageMemory) block.imageEffectSuite = nullptr;
        EXPECT_THROW(block.allocate(64), std::bad_alloc) << c.function;
        EXPECT_EQ(block.data, nullptr);
        EXPECT_EQ(block.imageMemory, nullptr);
        EXPECT_EQ(block.rawBlock, nullptr);
        EXPECT_EQ(host.failures().calls(c.function), 1u);
        // A handle that would not lock goes back at once, and is not unlocked:
        // it holds no lock, and the host counts an unbalanced unlock as misuse.
        EXPECT_EQ(host.imageMemory().liveHandles(), 0u) << c.function;
        EXPECT_EQ(host.failures().calls("imageMemoryUnlock"), 0u) << c.function;
        EXPECT_EQ(host.imageMemory().misuses(), 0u) << c.function;
    }
}

// When a new-handler is installed, a failed allocation calls it once and then tries again. The
// handler's removal of the failure lets the second call succeed, so the host function is called
// twice.
TEST_F(HostMemoryBlockTest, NewHandlerIsCalledAndTheRetrySucceeds) {
    const struct { const char* function; bool imageMemory; } cases[] = {
        {"imageMemoryAlloc", true}, {"memoryAlloc", false}};
    for (const auto& c : cases) {
        host.failures().clear();
        host.failures().inject(c.function, kOfxStatErrMemory);
        handlerCalls = 0;
        handlerRemoves = c.function;
        NewHandlerGuard guard(freeingHandler);
        HostMemoryBlock block(adaptor);
        if (!c.imageMemory) block.imageEffectSuite = nullptr;
        ASSERT_NO_THROW(block.allocate(48));
        EXPECT_NE(block.data, nullptr);
        EXPECT_EQ(handlerCalls, 1);
        EXPECT_EQ(host.failures().calls(c.function), 2u);
    }
}

// UINT64_MAX - 62 is the smallest size for which adding the 63 bytes of padding wraps past zero.
// Such sizes throw std::bad_alloc before memoryAlloc is ever called.
TEST_F(HostMemoryBlockTest, SizeThatCannotBePaddedThrowsWithoutAskingTheHost) {
    HostMemoryBlock block(adaptor);
    block.imageEffectSuite = nullptr;
    for (uint64_t n : {UINT64_MAX, UINT64_MAX - 62}) {
        EXPECT_THROW(block.allocate(n), std::bad_alloc);
        EXPECT_EQ(block.data, nullptr);
    }
    EXPECT_EQ(host.failures().calls("memoryAlloc"), 0u);
}

}  // namespace

// Jobs on the host's threads: every share runs once, thread tags tell the
// calling thread from spawned ones, and a failed share reaches the caller.
#include <atomic>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "host/Exception.h"
#include "support/StubEffect.h"
#include "tools/testhost/TestHost.h"

namespace {

using ZQ::Host::OFX::Error;

// The Record arrays are sized by this. recordJob counts a call at index 16 or above only through
// count and badCount, so every case here stays at or under 16 shares.
constexpr unsigned kMaxShares = 16;

// What the job saw, per thread index.
struct Record {
    // Atomic because shares may run on pool threads at once. Each share writes only its own
    // index's slots, and the test reads them after runThreaded returns.
    std::atomic<unsigned> runs[kMaxShares] = {};
    std::atomic<int64_t> tags[kMaxShares] = {};
    std::atomic<bool> onCaller[kMaxShares] = {};
    std::atomic<unsigned> badCount{0};  // calls whose count disagreed with the first one
    // The share count the first call reported; 0 means no call has come in yet.
    std::atomic<uint32_t> count{0};
    // Taken when the Record is built, so for onCaller to mean the calling thread, the Record must
    // be constructed on the thread that later calls runThreaded.
    std::thread::id caller = std::this_thread::get_id();

    unsigned totalRuns() const {
        unsigned n = 0;
        for (const auto& r : runs) n += r.load();
        return n;
    }
};

// Matches the job signature runThreaded takes; the argument must point to a Record.
void recordJob(uint32_t index, uint32_t count, int64_t tag, void* argument) {
    Record& r = *static_cast<Record*>(argument);
    uint32_t expected = 0;
    // The first call swaps its count in for 0. Any later call fails the exchange, which loads the
    // stored count into expected, so only a differing count is counted. Example: calls with counts
    // 4, 4 and 3 leave count 4 and badCount 1.
    if (!r.count.compare_exchange_strong(expected, count) && expected != count) ++r.badCount;
    if (index >= kMaxShares) return;
    r.tags[index] = tag;
    r.onCaller[index] = std::this_thread::get_id() == r.caller;
    ++r.runs[index];
}

struct ThreadsTest : ::testing::Test {
    // Runs before every test, so each one starts with a stub freshly attached to this fixture's
    // host and effect.
    void SetUp() override { a.attach(host.ofxHost(), effect.handle(), nullptr, nullptr); }
    // Counts the host's multiThread calls since the last failures().clear().
    unsigned multiThreadCalls() { return host.failures().calls("multiThread"); }

    // Declared before effect and a, so the host is built first and outlives the effect reference
    // it hands out.
    testhost::TestHost host;
    testhost::Effect& effect = host.createEffect("OfxImageEffectContextFilter");
    support::StubEffect a;
};

// Traced rows: {-3, 0, 4} runs 1 share inline. {0, 0, 5} takes 5 from the CPUs, and {0, 3, 5}
// takes the configured 3 over the CPUs. {7, 0, 2} runs all 7 shares though only 2 CPUs are
// reported. A zero or failing CPU count falls back to 1.
TEST_F(ThreadsTest, EveryIndexRunsExactlyOnce) {
    const struct Case {
        int64_t requested;
        int64_t configured;  // Host::threadCount
        unsigned cpus;       // what the host reports
        bool cpusFail;
        unsigned expected;   // 1: inline
    } cases[] = {
        {1, 0, 4, false, 1},  {2, 0, 4, false, 2},  {3, 0, 4, false, 3},
        {7, 0, 2, false, 7},  {-3, 0, 4, false, 1}, {0, 0, 5, false, 5},
        {0, 3, 5, false, 3},  {0, 0, 1, false, 1},  {0, 0, 0, false, 1},
        {0, 0, 4, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "requested " << c.requested << ", configured " << c.configured
                                        << ", cpus " << c.cpus << (c.cpusFail ? " (failing)" : ""));
        // Clears the previous case's injected failure and call count, so the multiThread count
        // below covers this case alone.
        host.failures().clear();
        host.threading().setNumCPUs(c.cpus);
        if (c.cpusFail) host.failures().inject("multiThreadNumCPUs", kOfxStatFailed);
        a.threadCount = c.configured;
        Record r;
        a.runThreaded(recordJob, &r, c.requested);
        for (unsigned i = 0; i < kMaxShares; ++i) EXPECT_EQ(r.runs[i], i < c.expected ? 1u : 0u) << "index " << i;
        EXPECT_EQ(r.count, c.expected);
        EXPECT_EQ(r.badCount, 0u);
        // A single share runs inline without asking the host; any larger count goes through
        // exactly one multiThread call.
        EXPECT_EQ(multiThreadCalls(), c.expected == 1 ? 0u : 1u);
    }
}

// Without a multithread suite, the job runs once inline with count 1, though 4 shares were asked
// for.
TEST_F(ThreadsTest, NoMultithreadSuiteRunsInline) {
    a.multiThreadSuite = nullptr;
    Record r;
    a.runThreaded(recordJob, &r, 4);
    EXPECT_EQ(r.totalRuns(), 1u);
    EXPECT_EQ(r.count, 1u);
    EXPECT_EQ(multiThreadCalls(), 0u);
}

TEST_F(ThreadsTest, CountAboveThirtyTwoBitsIsClamped) {
    // A host that runs only index 0 shows the count it was handed.
    OfxMultiThreadSuiteV1 suite = *a.multiThreadSuite;
    suite.multiThread = [](OfxThreadFunctionV1* func, unsigned int count, void* arg) -> OfxStatus {
        func(0, count, arg);
        return kOfxStatOK;
    };
    a.multiThreadSuite = &suite;
    Record r;
    // 2^32 + 5 must reach the host as the largest uint32_t, not wrapped around to 5.
    a.runThreaded(recordJob, &r, (int64_t{1} << 32) + 5);
    EXPECT_EQ(r.count, std::numeric_limits<uint32_t>::max());
}

// Tag 0 marks the calling thread. Inline runs carry it, and pool threads must not, whether or not
// the host hands index 0 to the caller.
TEST_F(ThreadsTest, TagIsZeroOnlyOnTheCallingThread) {
    Record inlineRun;
    a.runThreaded(recordJob, &inlineRun, 1);
    EXPECT_EQ(inlineRun.tags[0], 0);
    EXPECT_TRUE(inlineRun.onCaller[0]);

    host.threading().setNumCPUs(4);
    for (const bool callerFirst : {false, true}) {
        SCOPED_TRACE(callerFirst ? "index 0 on the caller" : "all on the pool");
        host.threading().setCallerRunsIndexZero(callerFirst);
        Record r;
        a.runThreaded(recordJob, &r, 4);
        for (unsigned i = 0; i < 4; ++i) {
            const bool caller = callerFirst && i == 0;
            EXPECT_EQ(r.onCaller[i], caller) << "index " << i;
            EXPECT_EQ(r.tags[i] == 0, caller) << "index " << i;
        }
    }
}

enum class Throw { Nothing, Status5, Status7, BadAlloc, Other, Stop };

// at picks what each of the four indices throws, and finished counts the shares that returned
// normally.
struct Failing {
    Throw at[4] = {};
    std::atomic<unsigned> finished{0};
};

// Indexes at directly, so it only takes counts up to 4.
void failingJob(uint32_t index, uint32_t, int64_t, void* argument) {
    Failing& f = *static_cast<Failing*>(argument);
    switch (f.at[index]) {
        case Throw::Nothing: break;
        case Throw::Status5: throw Error(5);
        case Throw::Status7: throw Error(7);
        case Throw::BadAlloc: throw std::bad_alloc();
        case Throw::Other: throw std::runtime_error("worker");
        case Throw::Stop: throw ZQ::Interrupted();
    }
    ++f.finished;
}

enum class Outcome { Returns, Status5, Status7, OtherStatus, BadAlloc, Other, Stop };

// An exception of any type not caught here escapes and fails the test.
Outcome outcomeOf(const std::function<void()>& call) {
    try {
        call();
        return Outcome::Returns;
    } catch (const Error& e) {
        return e.status == 5 ? Outcome::Status5 : e.status == 7 ? Outcome::Status7 : Outcome::OtherStatus;
    } catch (const std::bad_alloc&) {
        return Outcome::BadAlloc;
    } catch (const ZQ::Interrupted&) {
        return Outcome::Stop;
    } catch (const std::runtime_error&) {
        return Outcome::Other;
    }
}

// Each row runs twice, with index 0 on a pool thread and then on the caller. A status beats
// std::bad_alloc, and an Interrupted share counts as no failure, so a row of only stops returns
// normally.
TEST_F(ThreadsTest, WorkerFailureReachesTheCallerAfterAllShares) {
    using T = Throw;
    const struct Case {
        Throw at[4];
        Outcome outcome;
    } cases[] = {
        {{T::Nothing, T::Nothing, T::Status7, T::Nothing}, Outcome::Status7},
        {{T::Nothing, T::BadAlloc, T::Nothing, T::Nothing}, Outcome::BadAlloc},
        {{T::Other, T::Nothing, T::Nothing, T::Nothing}, Outcome::Other},
        {{T::Nothing, T::Nothing, T::Nothing, T::Stop}, Outcome::Returns},
        // A worker's status wins over another's lost memory, and a stop is no failure.
        {{T::BadAlloc, T::Status5, T::Stop, T::Nothing}, Outcome::Status5},
        {{T::Stop, T::Stop, T::Stop, T::Stop}, Outcome::Returns},
    };
    host.threading().setNumCPUs(4);
    for (const bool callerFirst : {false, true}) {
        host.threading().setCallerRunsIndexZero(callerFirst);
        for (size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(testing::Message() << "case " << i << (callerFirst ? ", index 0 on the caller" : ""));
            const Case& c = cases[i];
            Failing f;
            unsigned failing = 0;
            for (int k = 0; k < 4; ++k) {
                f.at[k] = c.at[k];
                // Stop counts as failing here, since its share also skips the finished increment.
                failing += c.at[k] != T::Nothing;
            }
            EXPECT_EQ(outcomeOf([&] { a.runThreaded(failingJob, &f, 4); }), c.outcome);
            // Every share that did not throw finished, so one share's failure did not stop the
            // others.
            EXPECT_EQ(f.finished, 4 - failing);
        }
    }
}

// Which of two worker statuses comes back is not fixed, so either one passes.
TEST_F(ThreadsTest, TwoWorkerStatusesLeaveOne) {
    host.threading().setNumCPUs(4);
    Failing f;
    f.at[1] = Throw::Status5;
    f.at[3] = Throw::Status7;
    const Outcome o = outcomeOf([&] { a.runThreaded(failingJob, &f, 4); });
    EXPECT_TRUE(o == Outcome::Status5 || o == Outcome::Status7);
}

// With one share the job runs inline, and its exception reaches the caller as thrown, Interrupted
// included, unlike the threaded rows where a stop returns normally.
TEST_F(ThreadsTest, InlineJobThrowsUnchanged) {
    const struct { Throw what; Outcome outcome; } cases[] = {
        {Throw::Status7, Outcome::Status7}, {Throw::BadAlloc, Outcome::BadAlloc},
        {Throw::Other, Outcome::Other},     {Throw::Stop, Outcome::Stop},
    };
    for (const auto& c : cases) {
        Failing f;
        f.at[0] = c.what;
        EXPECT_EQ(outcomeOf([&] { a.runThreaded(failingJob, &f, 1); }), c.outcome);
    }
}

// The host's own failure comes back as an Error holding its status, and no share runs.
TEST_F(ThreadsTest, FailingMultiThreadThrowsItsStatus) {
    host.failures().inject("multiThread", kOfxStatErrMemory);
    Record r;
    try {
        a.runThreaded(recordJob, &r, 4);
        FAIL() << "a failing multiThread passed for success";
    } catch (const Error& e) {
        EXPECT_EQ(e.status, kOfxStatErrMemory);
    }
    EXPECT_EQ(r.totalRuns(), 0u);
}

}  // namespace

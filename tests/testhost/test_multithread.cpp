/*
 * Tests the host's multi-thread suite and mutexes. multiThread must run each index from 0 to n-1
 * once, report the right index and spawned flag inside a job, and run nested calls inline. Other
 * checks cover running indexes concurrently, keeping workers across calls, echoing the configured
 * CPU count, and honouring injected failures. The callbacks are plain functions, so they reach the
 * suite through gSuite, which each fixture's constructor points at its own table. Mutex tests
 * check recursion, refusals from other threads and misuse counting.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "host/ofx/OfxNames.h"
#include "host/ofx/OfxSuites.h"
#include "tests/testhost/Fetch.h"

using testhost::TestHost;

namespace {

// This is only valid while a MultiThread fixture exists; each test's constructor overwrites it.
const OfxMultiThreadSuiteV1* gSuite = nullptr;

struct Tally {
    // The vectors are sized once here because atomics cannot be copied or moved;
    // value-initialisation starts every slot at zero.
    explicit Tally(unsigned n) : runs(n), spawned(n), indexSeen(n), max(n) {}
    std::vector<std::atomic<int>> runs;
    std::vector<std::atomic<int>> spawned;
    std::vector<std::atomic<unsigned>> indexSeen;
    std::vector<std::atomic<unsigned>> max;
};

void count(unsigned i, unsigned n, void* arg) {
    auto* t = static_cast<Tally*>(arg);
    ++t->runs[i];
    t->spawned[i] = gSuite->multiThreadIsSpawnedThread();
    // The preset 99 shows up if multiThreadIndex leaves its output unwritten.
    unsigned index = 99;
    gSuite->multiThreadIndex(&index);
    t->indexSeen[i] = index;
    t->max[i] = n;
}

class MultiThread : public ::testing::Test {
protected:
    // The body runs after mt is bound, so the stored address is already valid.
    MultiThread() { gSuite = &mt; }
    TestHost host;
    const OfxMultiThreadSuiteV1& mt = fetch<OfxMultiThreadSuiteV1>(host, kOfxMultiThreadSuite);
};

// Twenty-four combinations of caller-first mode, CPU count and job size, including n smaller than
// and larger than the CPU count.
TEST_F(MultiThread, RunsEveryIndexExactlyOnceOnTheRightThreads) {
    for (bool callerFirst : {false, true})
        for (unsigned cpus : {1u, 3u, 8u})
            for (unsigned n : {1u, 2u, 7u, 64u}) {
                SCOPED_TRACE(testing::Message()
                             << "callerFirst " << callerFirst << " cpus " << cpus << " n " << n);
                host.threading().setNumCPUs(cpus);
                host.threading().setCallerRunsIndexZero(callerFirst);
                Tally t(n);
                ASSERT_EQ(mt.multiThread(count, n, &t), kOfxStatOK);
                for (unsigned i = 0; i < n; ++i) {
                    EXPECT_EQ(t.runs[i], 1) << i;
                    EXPECT_EQ(t.indexSeen[i], i);
                    EXPECT_EQ(t.max[i], n);
                    // When the caller runs index zero, only that index sees a non-spawned thread;
                    // all others must report being spawned.
                    EXPECT_EQ(t.spawned[i] != 0, !(callerFirst && i == 0)) << i;
                }
            }
    // One call per combination: 2 × 3 × 4 = 24.
    EXPECT_EQ(host.failures().calls("multiThread"), 2u * 3u * 4u);
}

TEST_F(MultiThread, ZeroThreadsDoNothingAndOutsideAJobIndexAndSpawnedAreZero) {
    Tally t(1);
    EXPECT_EQ(mt.multiThread(count, 0, &t), kOfxStatOK);
    EXPECT_EQ(t.runs[0], 0);
    unsigned index = 99;
    EXPECT_EQ(mt.multiThreadIndex(&index), kOfxStatOK);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(mt.multiThreadIsSpawnedThread(), 0);
}

struct Nest {
    std::atomic<int> inner{0};
};

void inner(unsigned, unsigned, void* arg) { ++static_cast<Nest*>(arg)->inner; }
// Calling multiThread from inside a job; the outer job's four indexes each add five, so 4 × 5 = 20
// is expected.
void outer(unsigned, unsigned, void* arg) { gSuite->multiThread(inner, 5, arg); }

TEST_F(MultiThread, NestedCallsRunInlineWithoutDeadlock) {
    for (bool callerFirst : {false, true}) {
        host.threading().setNumCPUs(2);
        host.threading().setCallerRunsIndexZero(callerFirst);
        Nest nest;
        ASSERT_EQ(mt.multiThread(outer, 4, &nest), kOfxStatOK);
        EXPECT_EQ(nest.inner, 4 * 5) << callerFirst;
    }
}

// Every index waits for all the others, which only real concurrent threads allow.
struct Meeting {
    std::mutex m;
    std::condition_variable cv;
    unsigned arrived = 0;
    std::atomic<int> metEveryone{0};
};

// The last of the n arrivals wakes the others. If the indexes ran one after another, the first
// would wait out the 20 seconds alone, and metEveryone would end below n.
void meet(unsigned, unsigned n, void* arg) {
    auto* meeting = static_cast<Meeting*>(arg);
    std::unique_lock<std::mutex> lock(meeting->m);
    if (++meeting->arrived == n) meeting->cv.notify_all();
    // With a predicate, wait_for returns the predicate's value, so an index that timed out is not
    // counted.
    if (meeting->cv.wait_for(lock, std::chrono::seconds(20), [&] { return meeting->arrived == n; }))
        ++meeting->metEveryone;
}

TEST_F(MultiThread, IndexesRunConcurrentlyOnAPersistentPool) {
    host.threading().setNumCPUs(4);
    for (bool callerFirst : {false, true}) {
        host.threading().setCallerRunsIndexZero(callerFirst);
        Meeting meeting;
        ASSERT_EQ(mt.multiThread(meet, 4, &meeting), kOfxStatOK);
        EXPECT_EQ(meeting.metEveryone, 4);
    }
}

std::atomic<int> gThreadsStarted{0};
// Being thread-local, this flag lets each distinct thread add to gThreadsStarted only once.
thread_local bool tCounted = false;

void noteThread(unsigned, unsigned, void*) {
    if (!tCounted) {
        tCounted = true;
        ++gThreadsStarted;
    }
}

TEST_F(MultiThread, KeepsItsWorkersAcrossCalls) {
    host.threading().setNumCPUs(3);
    gThreadsStarted = 0;
    for (int call = 0; call < 20; ++call) ASSERT_EQ(mt.multiThread(noteThread, 9, nullptr), kOfxStatOK);
    // Twenty calls of nine indexes with three CPUs must touch at most three distinct threads,
    // which fails if workers are recreated per call.
    EXPECT_LE(gThreadsStarted, 3);
}

TEST_F(MultiThread, ReportsTheCpuCountItIsGiven) {
    unsigned cpus = 99;
    // Zero is reported as given, not replaced by a minimum.
    host.threading().setNumCPUs(0);
    ASSERT_EQ(mt.multiThreadNumCPUs(&cpus), kOfxStatOK);
    EXPECT_EQ(cpus, 0u);
    host.threading().setNumCPUs(6);
    ASSERT_EQ(mt.multiThreadNumCPUs(&cpus), kOfxStatOK);
    EXPECT_EQ(cpus, 6u);
    host.failures().inject("multiThreadNumCPUs", kOfxStatFailed);
    cpus = 99;
    EXPECT_EQ(mt.multiThreadNumCPUs(&cpus), kOfxStatFailed);
    EXPECT_EQ(cpus, 99u) << "an injected failure does not do the work";
}

TEST_F(MultiThread, MutexesAreRecursiveAndMisuseIsAnswered) {
    OfxMutexHandle m = nullptr;
    // Created with a lock count of 1, the mutex is already held by this thread; the next lock
    // makes it held twice, so two unlocks are needed below.
    ASSERT_EQ(mt.mutexCreate(&m, 1), kOfxStatOK);
    ASSERT_EQ(mt.mutexLock(m), kOfxStatOK);  // again, on the same thread
    EXPECT_EQ(host.mutexes().live(), 1u);

    OfxStatus fromOther = kOfxStatOK, unlockFromOther = kOfxStatOK;
    std::thread([&] {
        fromOther = mt.mutexTryLock(m);
        // Unlocking from a thread that does not hold the mutex is refused rather than ignored.
        unlockFromOther = mt.mutexUnLock(m);
    }).join();
    EXPECT_EQ(fromOther, kOfxStatFailed);
    EXPECT_EQ(unlockFromOther, kOfxStatErrValue);
    EXPECT_EQ(mt.mutexDestroy(m), kOfxStatErrValue) << "still held";

    EXPECT_EQ(mt.mutexUnLock(m), kOfxStatOK);
    EXPECT_EQ(mt.mutexUnLock(m), kOfxStatOK);
    std::thread([&] {
        fromOther = mt.mutexTryLock(m);
        // Unlocking only after a successful try keeps the mutex free for the destroy that follows.
        if (fromOther == kOfxStatOK) mt.mutexUnLock(m);
    }).join();
    EXPECT_EQ(fromOther, kOfxStatOK);
    EXPECT_EQ(mt.mutexDestroy(m), kOfxStatOK);
    EXPECT_EQ(mt.mutexLock(m), kOfxStatErrBadHandle);
    EXPECT_EQ(host.mutexes().live(), 0u);
    // The count of 3 matches the foreign unlock, the destroy while held and the lock after
    // destroy; the busy tryLock is not counted.
    EXPECT_EQ(host.mutexes().misuses(), 3u);
}

}  // namespace

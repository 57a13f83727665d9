// The host's progress bar and its request to stop, and the fold of nested
// progress ranges into the one fraction the host sees.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "host/Exception.h"
#include "host/ofx/ProgressStage.h"
#include "support/StubEffect.h"
#include "tools/testhost/TestHost.h"

namespace {

using ZQ::Interrupted;
using ZQ::Host::OFX::ProgressStage;
using testhost::ProgressEvent;

// Tests the adaptor's progress and stop handling against a test host, and foldProgressStages,
// which turns a stage stack and an inner done/total into one scaled pair. Reports with tag 0 come
// from the calling thread and talk to the host: the bar starts on the first report and closes when
// the folded fraction reaches its end. A no reply from the host, or a nonzero abort answer, sets
// the sticky interrupted flag and throws Interrupted. Other tags never call the host; once the
// flag is set, calls on any tag throw, and runThreaded absorbs those throws.
TEST(FoldProgressStages, Table) {
    constexpr uint64_t k2p61 = uint64_t{1} << 61;  // × 1000 wraps to 0
    const ProgressStage none{};
    // From the cases, writing a stage as {d, t, w, lock}: stages fold from index 0 outward, and a
    // stage with t below 2 is skipped. Otherwise done becomes d × 1000 plus w × 1000 × inner done
    // / inner total, truncated, and total becomes t × 1000. A stage with d ≥ t gives t × 1000 of t
    // × 1000. Worked example, stage {3, 10, 2}: 3000 + 2000 × 16 / 32 = 4000 of 10000. Nesting
    // goes 1000 + 1000 × 1/2 = 1500 of 4000, then 2000 + 1000 × 1500 / 4000 = 2375 of 5000.
    const struct Case {
        const char* name;
        ProgressStage stages[4];
        uint64_t done, total;
        uint64_t foldedDone, foldedTotal;
    } cases[] = {
        {"worked example", {none, {3, 10, 2, false}, none, none}, 16, 32, 4000, 10000},
        {"total 0 is 0 of 1", {none, none, none, none}, 5, 0, 0, 1},
        {"stages below 2 leave it unchanged", {{1, 1, 9, false}, {0, 0, 3, true}, none, {5, 1, 2, false}}, 7, 9, 7, 9},
        {"quotient truncates", {{0, 3, 1, false}, none, none, none}, 1, 3, 333, 3000},
        {"finished stage ignores inner values", {{10, 10, 3, false}, none, none, none}, 1, 7, 10000, 10000},
        {"overrun stage is finished", {{12, 10, 3, false}, none, none, none}, 0, 0, 10000, 10000},
        {"two stages nest", {{1, 4, 1, false}, {2, 5, 1, false}, none, none}, 1, 2, 2375, 5000},
        {"locked is not read", {{1, 4, 1, true}, {2, 5, 1, true}, none, none}, 1, 2, 2375, 5000},
        {"product wraps", {{0, 4, uint64_t{1} << 63, false}, none, none, none}, 1, 2, 0, 4000},
        {"wrapped total restarts the next stage", {{0, k2p61, 1, false}, {1, 2, 1, false}, none, none}, 1, 2, 1000, 2000},
        {"wrapped outermost total stays", {none, none, none, {k2p61, k2p61, 1, false}}, 1, 2, 0, 0},
    };
    // For the wrap cases, 2^61 × 1000 and 2^63 × 1000 are multiples of 2^64, so they come out 0. A
    // zero total from stage 0 leaves stage 1 only its own 1000 of 2000. A finished outermost stage
    // keeps its wrapped 0 of 0, unlike an input total of 0, which becomes 0 of 1. The locked flag
    // changes none of the results.
    for (const Case& c : cases) {
        uint64_t done = c.done, total = c.total;
        ZQ::Host::OFX::foldProgressStages(c.stages, done, total);
        EXPECT_EQ(done, c.foldedDone) << c.name;
        EXPECT_EQ(total, c.foldedTotal) << c.name;
    }
}

struct ProgressTest : ::testing::Test {
    void attach() { a.attach(host.ofxHost(), effect.handle(), nullptr, nullptr); }
    std::vector<ProgressEvent> events() { return host.progress().events(); }
    unsigned calls(const char* function) { return host.failures().calls(function); }

    testhost::TestHost host;
    testhost::Effect& effect = host.createEffect("OfxImageEffectContextFilter");
    support::StubEffect a;
};

// Renders the events as text so a whole sequence compares in one assertion; std::to_string prints
// each fraction with six decimals.
std::string describe(const std::vector<ProgressEvent>& events) {
    std::string out;
    for (const ProgressEvent& e : events) {
        if (e.kind == ProgressEvent::Start) out += "start " + e.label + ";";
        if (e.kind == ProgressEvent::Update) out += "update " + std::to_string(e.fraction) + ";";
        if (e.kind == ProgressEvent::End) out += "end;";
    }
    return out;
}

TEST_F(ProgressTest, BarOpensLazilyClosesAtTheEndAndReopens) {
    attach();
    a.progressLabel = "Blurring";
    EXPECT_TRUE(events().empty());
    // 4 of 4 sends the final update and closes the bar, so progressStarted is false again and the
    // next report opens a new bar with the same label.
    a.reportProgress(0, 1, 4);
    a.reportProgress(0, 2, 4);
    a.reportProgress(0, 4, 4);
    EXPECT_FALSE(a.progressStarted);
    a.reportProgress(0, 1, 2);
    EXPECT_TRUE(a.progressStarted);
    EXPECT_EQ(describe(events()),
              "start Blurring;update 0.250000;update 0.500000;update 1.000000;end;"
              "start Blurring;update 0.500000;");
    for (const ProgressEvent& e : events()) EXPECT_EQ(e.handle, static_cast<void*>(effect.handle()));
}

TEST_F(ProgressTest, DefaultLabelAndFoldedFraction) {
    attach();
    // This is the fold table's worked example, so the host sees 4000 / 10000 = 0.4.
    a.progressStages[1] = {3, 10, 2, false};
    a.reportProgress(0, 16, 32);
    const auto e = events();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].label, "Rendering...");
    EXPECT_DOUBLE_EQ(e[1].fraction, 0.4);
    EXPECT_TRUE(a.progressStarted);  // 4000 of 10000 is not the end
}

TEST_F(ProgressTest, SpawnedThreadsDoNotTalkToTheHost) {
    attach();
    host.setAbort(1);
    // Tag 3 is not the calling thread: even with the host asking to stop, nothing is reported,
    // abort is not asked, and the flag stays clear.
    a.reportProgress(3, 1, 2);
    a.checkAbort(3);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(calls("abort"), 0u);
    EXPECT_FALSE(a.interrupted);
}

TEST_F(ProgressTest, FailingStartSendsNothingAndTheNextReportRetries) {
    attach();
    host.failures().inject("progressStart", kOfxStatFailed);
    // Even 2 of 2, which would close the bar, sends nothing once start fails, and the bar stays
    // unopened so the next report tries start again.
    a.reportProgress(0, 2, 2);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(calls("progressUpdate"), 0u);
    EXPECT_EQ(calls("progressEnd"), 0u);
    EXPECT_FALSE(a.progressStarted);

    host.failures().remove("progressStart");
    a.reportProgress(0, 1, 2);
    EXPECT_EQ(calls("progressStart"), 2u);
    EXPECT_EQ(describe(events()), "start Rendering...;update 0.500000;");
}

TEST_F(ProgressTest, ReplyNoStopsEveryLaterCallWithoutAskingTheHost) {
    attach();
    // The host answers no from its second update on. After that, each call throws on the flag
    // alone, on tag 0 or not, with no more updates and no abort call.
    host.progress().setReplyNoFrom(2);
    a.reportProgress(0, 1, 4);
    EXPECT_THROW(a.reportProgress(0, 2, 4), Interrupted);
    EXPECT_TRUE(a.interrupted);

    EXPECT_THROW(a.checkAbort(7), Interrupted);
    EXPECT_THROW(a.checkAbort(0), Interrupted);
    EXPECT_THROW(a.reportProgress(7, 3, 4), Interrupted);
    EXPECT_THROW(a.reportProgress(0, 3, 4), Interrupted);
    EXPECT_EQ(calls("abort"), 0u);
    EXPECT_EQ(host.progress().updates(), 2u);
}

TEST_F(ProgressTest, AbortAnswer) {
    const struct { int abort; int64_t tag; bool stops; unsigned abortCalls; } cases[] = {
        {0, 0, false, 1}, {1, 0, true, 1}, {-1, 0, true, 1}, {1, 2, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "abort " << c.abort << ", tag " << c.tag);
        host.setAbort(c.abort);
        host.failures().resetCounts();
        support::StubEffect b;
        b.attach(host.ofxHost(), effect.handle(), nullptr, nullptr);
        if (c.stops) {
            EXPECT_THROW(b.checkAbort(c.tag), Interrupted);
        } else {
            EXPECT_NO_THROW(b.checkAbort(c.tag));
        }
        EXPECT_EQ(b.interrupted, c.stops);
        EXPECT_EQ(calls("abort"), c.abortCalls);
        if (c.stops) {
            EXPECT_THROW(b.reportProgress(0, 1, 2), Interrupted);
        }
    }
    EXPECT_TRUE(events().empty());
}

TEST_F(ProgressTest, WithoutAProgressSuiteOnlyTheStopFlagThrows) {
    const struct { const char* name; bool withhold; } cases[] = {
        {"com.example.host", true}, {"Assimilator", false}, {"uk.com.thefoundry.nuke", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.setName(c.name);
        if (c.withhold) host.withhold("OfxProgressSuite");
        else host.offer("OfxProgressSuite");
        host.setAbort(0);
        support::StubEffect b;
        b.attach(host.ofxHost(), effect.handle(), nullptr, nullptr);
        EXPECT_EQ(b.progressSuite, nullptr);
        EXPECT_NO_THROW(b.reportProgress(0, 1, 2));
        EXPECT_NO_THROW(b.reportProgress(0, 2, 2));
        EXPECT_NO_THROW(b.reportProgress(0, 0, 0));
        host.setAbort(1);
        // Once checkAbort has thrown, reports on tag 0 and on tag 4 throw as well.
        EXPECT_THROW(b.checkAbort(0), Interrupted);
        EXPECT_THROW(b.reportProgress(0, 1, 2), Interrupted);
        EXPECT_THROW(b.reportProgress(4, 1, 2), Interrupted);
    }
    EXPECT_TRUE(events().empty());
}

// Index 0 runs on the calling thread and meets the host's stop; the spawned
// shares wait for that and must then stop at their next report.
struct StopRun {
    ZQ::Host::OFX::Host* host;
    // Set by index 0 whether or not its report threw, so the spawned jobs waiting on it cannot
    // spin forever.
    std::atomic<bool> released{false};
    std::atomic<unsigned> stoppedAtReport{0};
    std::atomic<unsigned> stoppedAtCheck{0};
    std::atomic<unsigned> spawnedTags{0};
};

void stopJob(uint32_t index, uint32_t, int64_t tag, void* argument) {
    StopRun& r = *static_cast<StopRun*>(argument);
    if (index == 0) {
        try {
            r.host->reportProgress(tag, 1, 2);
        } catch (const Interrupted&) {
            r.released = true;
            throw;
        }
        r.released = true;
        return;
    }
    if (tag != 0) ++r.spawnedTags;
    while (!r.released) std::this_thread::yield();
    // The Interrupted from checkAbort is caught so the report below can show that the flag still
    // stops it.
    try {
        r.host->checkAbort(tag);
    } catch (const Interrupted&) {
        ++r.stoppedAtCheck;
    }
    try {
        r.host->reportProgress(tag, 1, 2);
    } catch (const Interrupted&) {
        ++r.stoppedAtReport;
        throw;
    }
}

TEST_F(ProgressTest, HostStopReachesSpawnedThreadsAndEndsTheRunQuietly) {
    attach();
    host.threading().setNumCPUs(4);
    // Index 0 runs on the calling thread, and its report is the one update the host sees; the host
    // answers no to it, and that is the stop the three spawned shares then meet.
    host.threading().setCallerRunsIndexZero(true);
    host.progress().setReplyNoFrom(1);
    StopRun r;
    r.host = &a;
    // Every spawned job rethrows Interrupted, yet runThreaded returns normally.
    EXPECT_NO_THROW(a.runThreaded(stopJob, &r, 4));
    EXPECT_TRUE(a.interrupted);
    EXPECT_EQ(r.spawnedTags, 3u);
    EXPECT_EQ(r.stoppedAtCheck, 3u);
    EXPECT_EQ(r.stoppedAtReport, 3u);
    EXPECT_EQ(host.progress().updates(), 1u);
    EXPECT_EQ(calls("abort"), 0u);
}

}  // namespace

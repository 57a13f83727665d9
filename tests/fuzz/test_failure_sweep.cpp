// One whole host session (describe, create, the questions a host asks
// before rendering, three frames at each depth, destroy) is run once to
// record every suite call the plug-in makes, then again once per recorded
// call with that one call failing as a host fails it. Every run must keep
// the host's invariants: the session runner's checks.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "fuzz/SharedRunner.h"
#include "host/ofx/OfxNames.h"

namespace {

fuzz::Session wholeSession() {
    fuzz::Session s;
    s.cpus = 3;
    for (fuzz::ClipPlan* c : {&s.source, &s.output}) {
        c->bounds = {-4, 2, 20, 14};
        c->region = {-4, 2, 20, 14};
        c->format.premultiplication = kOfxImageAlphaUnPremultiplied;
    }
    s.output.layout.topDown = true;
    // What a host asks before it renders.
    for (fuzz::ActionKind kind : {fuzz::ActionKind::ClipPreferences, fuzz::ActionKind::RegionOfDefinition,
                                  fuzz::ActionKind::RegionsOfInterest, fuzz::ActionKind::IsIdentity}) {
        fuzz::Action query;
        query.kind = kind;
        s.actions.push_back(query);
    }
    for (int depth = 0; depth < 3; ++depth) {
        fuzz::Action setDepth;
        setDepth.kind = fuzz::ActionKind::SetDepth;
        setDepth.param = depth;
        s.actions.push_back(setDepth);
        for (double time : {0.0, 2.0, 5.0}) {  // a flash, between flashes, the next flash
            fuzz::Action render;
            render.time = time;
            render.window = {-2, 2, 17, 13};
            s.actions.push_back(render);
        }
    }
    return s;
}

// What a host answers when the call cannot be served; anything else fails
// as kOfxStatFailed.
OfxStatus hostFailure(const std::string& function) {
    static const std::map<std::string, OfxStatus> statuses = {
        {"propGetPointer", kOfxStatErrUnknown}, {"propGetString", kOfxStatErrUnknown},
        {"propGetDouble", kOfxStatErrUnknown},  {"propGetInt", kOfxStatErrUnknown},
        {"propGetPointerN", kOfxStatErrUnknown}, {"propGetStringN", kOfxStatErrUnknown},
        {"propGetDoubleN", kOfxStatErrUnknown}, {"propGetIntN", kOfxStatErrUnknown},
        {"propGetDimension", kOfxStatErrUnknown}, {"propSetPointer", kOfxStatErrUnknown},
        {"propSetString", kOfxStatErrValue},   {"propSetDouble", kOfxStatErrValue},
        {"propSetInt", kOfxStatErrValue},      {"propSetStringN", kOfxStatErrBadIndex},
        {"propSetDoubleN", kOfxStatErrBadIndex}, {"propSetIntN", kOfxStatErrBadIndex},
        {"getPropertySet", kOfxStatErrBadHandle}, {"getParamSet", kOfxStatErrBadHandle},
        {"clipDefine", kOfxStatErrExists},      {"paramDefine", kOfxStatErrExists},
        {"clipGetHandle", kOfxStatErrBadHandle}, {"clipGetPropertySet", kOfxStatErrBadHandle},
        {"paramGetHandle", kOfxStatErrUnknown}, {"paramGetPropertySet", kOfxStatErrBadHandle},
        {"paramSetGetPropertySet", kOfxStatErrBadHandle}, {"paramGetValue", kOfxStatErrBadHandle},
        {"paramGetValueAtTime", kOfxStatErrBadHandle}, {"clipReleaseImage", kOfxStatErrBadHandle},
        {"memoryAlloc", kOfxStatErrMemory},     {"imageMemoryAlloc", kOfxStatErrMemory},
        {"imageMemoryLock", kOfxStatErrMemory}, {"mutexCreate", kOfxStatErrMemory},
        {"progressUpdate", kOfxStatReplyNo},    {"abort", 1},
    };
    const auto it = statuses.find(function);
    return it == statuses.end() ? kOfxStatFailed : it->second;
}

TEST(FailureSweep, EveryHostCallOfAWholeSessionMayFail) {
    fuzz::SessionRunner& runner = support::sessionRunner();
    const fuzz::Session session = wholeSession();
    const fuzz::SessionResult recorded = runner.run(session);
    ASSERT_TRUE(recorded.violations.empty()) << recorded.violations.front();
    for (const auto& [action, status] : recorded.answers)
        EXPECT_TRUE(status == kOfxStatOK || status == kOfxStatReplyDefault) << action << ": " << status;
    ASSERT_EQ(recorded.pixelChecks, 9u);

    unsigned runs = 0;
    for (const auto& [function, count] : recorded.calls)
        for (unsigned call = 1; call <= count; ++call) {
            fuzz::Session failing = session;
            failing.injections.push_back({function, "", call, 1, hostFailure(function)});
            const fuzz::SessionResult result = runner.run(failing);
            ++runs;
            for (const std::string& v : result.violations)
                ADD_FAILURE() << function << " call " << call << " failing with " << hostFailure(function) << ": " << v;
        }
    EXPECT_GT(runs, 1000u);
    RecordProperty("runs", int(runs));
}

}  // namespace

// Loading and action dispatch through the real entry points of a bundle.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/ofx/OfxNames.h"
#include "support/LoadedBundle.h"

namespace {

using support::LoadedBundle;
using testhost::MessageCall;

// This reads the Ran list, to which the probe effect adds the names of the operations it ran. It
// returns an empty list when the key is absent, so tests can compare it directly.
std::vector<std::string> ran(testhost::TestHost& host) {
    return host.properties().has("StrobixTest.Ran") ? host.properties().strings("StrobixTest.Ran")
                                                    : std::vector<std::string>{};
}

// Each OFX action string is paired with the operation name the probe effect records when it
// handles that action. The Dispatch tests below run every row.
const struct { const char* action; const char* operation; } kActions[] = {
    {"OfxActionDescribe", "describe"},
    {"OfxImageEffectActionDescribeInContext", "describeInContext"},
    {"OfxActionLoad", "load"},
    {"OfxActionUnload", "unload"},
    {"OfxActionPurgeCaches", "purgeCaches"},
    {"OfxActionSyncPrivateData", "syncPrivateData"},
    {"OfxActionCreateInstance", "createInstance"},
    {"OfxActionDestroyInstance", "destroyInstance"},
    {"OfxImageEffectActionIsIdentity", "isIdentityAction"},
    {"OfxImageEffectActionRender", "renderAction"},
    {"OfxImageEffectActionBeginSequenceRender", "beginSequenceRender"},
    {"OfxImageEffectActionEndSequenceRender", "endSequenceRender"},
    {"OfxImageEffectActionGetRegionOfDefinition", "getRegionOfDefinition"},
    {"OfxImageEffectActionGetRegionsOfInterest", "getRegionsOfInterest"},
    {"OfxImageEffectActionGetTimeDomain", "getTimeDomain"},
    {"OfxImageEffectActionGetFramesNeeded", "getFramesNeeded"},
    {"OfxImageEffectActionGetClipPreferences", "getClipPreferences"},
    {"OfxActionInstanceChanged", "instanceChanged"},
    {"OfxActionBeginInstanceChanged", "beginInstanceChanged"},
    {"OfxActionEndInstanceChanged", "endInstanceChanged"},
    {"OfxActionBeginInstanceEdit", "beginInstanceEdit"},
    {"OfxActionEndInstanceEdit", "endInstanceEdit"},
};

// Both bundles report exactly one plug-in, and OfxGetPlugin returns that same record for every
// index tried, including 1 and -1. The record declares the image-effect API version 1 and plug-in
// version 1.0. It also has an identifier starting "com." and both entry points.
TEST(Loading, OnePluginRecordWhateverTheIndex) {
    for (const char* name : {"Strobix", "ProbeEffect"}) {
        testhost::Bundle bundle(support::bundlePath(name));
        // The entry points are looked up by name and cast to their OFX signatures. The ASSERT
        // below stops before a missing one is called through null.
        auto count = reinterpret_cast<int (*)()>(bundle.symbol("OfxGetNumberOfPlugins"));
        auto get = reinterpret_cast<OfxPlugin* (*)(int)>(bundle.symbol("OfxGetPlugin"));
        ASSERT_TRUE(count && get);
        EXPECT_EQ(count(), 1);
        OfxPlugin* record = get(0);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(get(1), record);
        EXPECT_EQ(get(-1), record);
        EXPECT_STREQ(record->pluginApi, "OfxImageEffectPluginAPI");
        EXPECT_EQ(record->apiVersion, 1);
        EXPECT_EQ(record->pluginVersionMajor, 1u);
        EXPECT_EQ(record->pluginVersionMinor, 0u);
        ASSERT_NE(record->pluginIdentifier, nullptr);
        EXPECT_EQ(std::strncmp(record->pluginIdentifier, "com.", 4), 0) << record->pluginIdentifier;
        EXPECT_NE(record->setHost, nullptr);
        EXPECT_NE(record->mainEntry, nullptr);
    }
}

// Ran is erased before each action, so the list holds only that action's operation. This shows
// each action runs exactly one operation, its own.
TEST(Dispatch, EachActionReachesItsOperation) {
    LoadedBundle b("ProbeEffect");
    for (const auto& row : kActions) {
        b.host.properties().erase("StrobixTest.Ran");
        EXPECT_EQ(b.call(row.action), kOfxStatOK) << row.action;
        EXPECT_EQ(ran(b.host), std::vector<std::string>{row.operation}) << row.action;
    }
}

// Action names must match exactly. A trailing space, a change of case, a prefix, a suffix, an
// empty name, an unknown name and the two OpenGL context actions all return OK. So does a null
// action, and none of them runs an operation or posts a message.
TEST(Dispatch, NamesMatchExactlyOrRunNothing) {
    LoadedBundle b("ProbeEffect");
    for (const char* action : {"OfxActionLoad ", "ofxactionload", "OfxActionLoa", "OfxActionLoadX", "",
                               "OfxActionSomethingNew", "OfxActionOpenGLContextAttached",
                               "OfxActionOpenGLContextDetached"}) {
        EXPECT_EQ(b.call(action), kOfxStatOK) << '"' << action << '"';
    }
    EXPECT_EQ(testhost::callAction(b.plugin, nullptr, b.effect), kOfxStatOK);
    EXPECT_TRUE(ran(b.host).empty());
    EXPECT_EQ(b.host.messages().size(), 0u);
}

// A new bundle per suite means exactly one suite is missing each time. Every action, known or
// unknown, then returns kOfxStatErrMissingHostFeature without running an operation or posting a
// message.
TEST(Dispatch, MissingMandatorySuiteAnswers4ForEveryAction) {
    for (const char* suite : {"OfxImageEffectSuite", "OfxPropertySuite", "OfxParameterSuite", "OfxMemorySuite",
                              "OfxMultiThreadSuite"}) {
        LoadedBundle b("ProbeEffect");
        b.host.withhold(suite);
        for (const auto& row : kActions) EXPECT_EQ(b.call(row.action), kOfxStatErrMissingHostFeature) << suite;
        EXPECT_EQ(b.call("NoSuchAction"), kOfxStatErrMissingHostFeature) << suite;
        EXPECT_TRUE(ran(b.host).empty()) << suite;
        EXPECT_EQ(b.host.messages().size(), 0u) << suite;
    }
}

// The real effect bundle likewise cannot describe without the multithread suite.
TEST(Dispatch, RealEffectWithoutMultithreadSuiteCannotDescribe) {
    LoadedBundle b("Strobix");
    b.host.withhold("OfxMultiThreadSuite");
    EXPECT_EQ(b.call(kOfxActionDescribe), kOfxStatErrMissingHostFeature);
}

// The Do key tells the probe what to throw during purgeCaches. A thrown error status passes
// through silently, and error:0 yields OK. The other throws each map to a status and post one
// message. A thrown string is posted as OfxMessageMessage and the rest as errors. The text is
// always an argument to a "%s" format, so its percent signs stay literal.
TEST(Dispatch, ExceptionsBecomeStatusesAndMessages) {
    struct Case {
        const char* what;
        OfxStatus status;
        const char* type;  // null: no message
        const char* text;
    };
    const Case cases[] = {
        {"error:9", kOfxStatErrBadHandle, nullptr, nullptr},
        {"error:0", kOfxStatOK, nullptr, nullptr},
        {"bad_alloc", kOfxStatErrMemory, "OfxMessageError", "Out of memory!"},
        {"string:Clip is 100% broken %s %n", kOfxStatErrUnknown, "OfxMessageMessage", "Clip is 100% broken %s %n"},
        {"exception:std %d failure", kOfxStatErrUnknown, "OfxMessageError", "std %d failure"},
        {"int", kOfxStatErrFatal, "OfxMessageError", "Unknown internal error"},
    };
    // Which message suites the host offers, and the version that must carry the message.
    const struct { bool v1, v2; int expectedVersion; } hosts[] = {
        {true, true, 2}, {false, true, 2}, {true, false, 1}, {false, false, 0}};
    // Version 2 of the message suite is used whenever it is offered, and version 1 otherwise. With
    // neither offered, the status is still returned but nothing is posted.
    for (const auto& h : hosts) {
        for (const Case& c : cases) {
            LoadedBundle b("ProbeEffect");
            if (!h.v1) b.host.withhold("OfxMessageSuite", 1);
            if (!h.v2) b.host.withhold("OfxMessageSuite", 2);
            b.host.properties().setString("StrobixTest.Do", c.what);
            EXPECT_EQ(b.call(kOfxActionPurgeCaches), c.status) << c.what;
            const auto messages = b.host.messages().all();
            if (!c.type || h.expectedVersion == 0) {
                EXPECT_TRUE(messages.empty()) << c.what;
                continue;
            }
            ASSERT_EQ(messages.size(), 1u) << c.what;
            const testhost::Message& m = messages[0];
            EXPECT_EQ(m.suiteVersion, h.expectedVersion);
            EXPECT_EQ(m.call, MessageCall::Message);
            // The message is addressed to the effect instance's handle with an empty id.
            EXPECT_EQ(m.handle, static_cast<void*>(b.effect.handle()));
            EXPECT_EQ(m.type, c.type);
            EXPECT_EQ(m.id, "");
            EXPECT_EQ(m.format, "%s");
            EXPECT_EQ(m.text, c.text);
        }
    }
}

// A kOfxStatFailed reply from the host to the posted message does not replace the action's own
// status.
TEST(Dispatch, MessageReplyDoesNotChangeTheStatus) {
    LoadedBundle b("ProbeEffect");
    b.host.messages().setReply(kOfxStatFailed);
    b.host.properties().setString("StrobixTest.Do", "bad_alloc");
    EXPECT_EQ(b.call(kOfxActionLoad), kOfxStatErrMemory);
    EXPECT_EQ(b.host.messages().size(), 1u);
}

// Each value starts a progress bar during render. Whether render then succeeds, returns an error
// or throws, exactly one End follows the Start, on the effect's handle.
TEST(Dispatch, ProgressBarIsEndedAfterAFailedAction) {
    for (const char* what : {"progress", "progress,error:9", "progress,bad_alloc", "progress,int"}) {
        LoadedBundle b("ProbeEffect");
        b.host.properties().setString("StrobixTest.Do", what);
        b.call(kOfxImageEffectActionRender);
        const auto events = b.host.progress().events();
        ASSERT_EQ(events.size(), 2u) << what;
        EXPECT_EQ(events[0].kind, testhost::ProgressEvent::Start) << what;
        EXPECT_EQ(events[1].kind, testhost::ProgressEvent::End) << what;
        EXPECT_EQ(events[1].handle, static_cast<void*>(b.effect.handle())) << what;
    }
}

TEST(Dispatch, FailingHostCallsNeverLetAnExceptionOut) {
    // An unreadable host name reads as no name; a failing message post
    // changes nothing.
    LoadedBundle b("ProbeEffect");
    b.host.failures().inject("propGetString", kOfxStatErrUnknown, 1, "OfxPropName");
    EXPECT_EQ(b.call(kOfxActionLoad), kOfxStatOK);
    // The failing post's own status is discarded, and load returns the status that the thrown
    // exception maps to.
    b.host.failures().inject("message", kOfxStatErrFatal);
    b.host.properties().setString("StrobixTest.Do", "exception:boom");
    EXPECT_EQ(b.call(kOfxActionLoad), kOfxStatErrUnknown);
}

// The effect is created on a host the plug-in was never given. The action therefore answers
// kOfxStatErrMissingHostFeature and runs no operation.
TEST(Dispatch, ActionBeforeSetHostAnswersMissingHostFeature) {
    testhost::TestHost host;
    testhost::Bundle bundle(support::bundlePath("ProbeEffect"));
    testhost::Effect& effect = host.createEffect("OfxImageEffectContextFilter");
    EXPECT_EQ(testhost::callAction(*bundle.plugin(0), kOfxActionLoad, effect), kOfxStatErrMissingHostFeature);
    EXPECT_FALSE(host.properties().has("StrobixTest.Ran"));
}

}  // namespace

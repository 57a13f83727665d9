// The host adaptor against the test host's suites: suite fetching, host-kind
// workarounds, and the small readers of the action's arguments.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/Exception.h"
#include "host/ofx/Host.h"
#include "host/ofx/OfxNames.h"
#include "support/StubEffect.h"
#include "tools/testhost/TestHost.h"

namespace {

using ZQ::Host::OFX::Error;

class Adaptor : public support::StubEffect {
public:
    bool wantsOpenGLSuite() override { return wantsGL; }
    bool openGLSuiteAllowed() override { return allowsGL; }
    bool wantsGL = false;
    bool allowsGL = true;
};

struct AdaptorTest : ::testing::Test {
    void attach(Adaptor& a, testhost::PropertySet* in = nullptr) {
        a.attach(host.ofxHost(), effect.handle(), in ? in->handle() : nullptr, nullptr);
    }
    std::vector<std::string> fetched() {
        std::vector<std::string> names;
        for (const auto& f : host.fetches()) names.push_back(f.name + " " + std::to_string(f.version));
        return names;
    }
    testhost::TestHost host;
    testhost::Effect& effect = host.createEffect("OfxImageEffectContextFilter");
};

// With the host offering version 2 of the message suite, the adaptor fetches these eight suites in
// exactly this order and records nothing else.
TEST_F(AdaptorTest, FetchesSuitesInOrder) {
    const std::vector<std::string> withV2 = {
        "OfxImageEffectSuite 1", "OfxPropertySuite 1", "OfxParameterSuite 1", "OfxMemorySuite 1",
        "OfxMultiThreadSuite 1", "OfxMessageSuite 2",  "OfxInteractSuite 1",  "OfxProgressSuite 1"};
    Adaptor a;
    attach(a);
    EXPECT_EQ(fetched(), withV2);
    // When version 2 is present, messageSuite points at the same function table as messageSuiteV2,
    // read through the V1 layout, so callers that only know V1 still get a suite.
    EXPECT_EQ(a.messageSuite, reinterpret_cast<const OfxMessageSuiteV1*>(a.messageSuiteV2));
    EXPECT_NE(a.messageSuiteV2, nullptr);
    // No OpenGL render suite is fetched here, because wantsGL defaults to false.
    EXPECT_EQ(a.openGLRenderSuite, nullptr);
    EXPECT_EQ(a.effect, effect.handle());

    // The fetch log is cleared so that the second adaptor's requests are compared on their own.
    host.clearFetches();
    host.withhold("OfxMessageSuite", 2);
    Adaptor v1only;
    attach(v1only);
    std::vector<std::string> withV1 = withV2;
    // Inserting at index 6 places "OfxMessageSuite 1" right after the refused "OfxMessageSuite 2"
    // entry at index 5. The failed request for version 2 stays in the log, and the adaptor falls
    // back to version 1 before it moves on to the interact suite.
    withV1.insert(withV1.begin() + 6, "OfxMessageSuite 1");
    EXPECT_EQ(fetched(), withV1);
    EXPECT_EQ(v1only.messageSuiteV2, nullptr);
    EXPECT_NE(v1only.messageSuite, nullptr);
}

TEST_F(AdaptorTest, OptionalSuitesMayBeMissing) {
    // withhold is given no version here, so neither message suite version is available. attach
    // must still succeed, leaving every optional suite pointer null.
    for (const char* suite : {"OfxMessageSuite", "OfxInteractSuite", "OfxProgressSuite"}) host.withhold(suite);
    Adaptor a;
    EXPECT_NO_THROW(attach(a));
    EXPECT_EQ(a.messageSuite, nullptr);
    EXPECT_EQ(a.messageSuiteV2, nullptr);
    EXPECT_EQ(a.interactSuite, nullptr);
    EXPECT_EQ(a.progressSuite, nullptr);
}

// The image-effect suite is requested first, yet the log still holds all eight requests. The
// adaptor finishes every fetch before it throws kOfxStatErrMissingHostFeature, instead of stopping
// at the first missing suite.
TEST_F(AdaptorTest, MissingMandatorySuiteThrows4AfterAllFetches) {
    host.withhold("OfxImageEffectSuite");
    Adaptor a;
    try {
        attach(a);
        FAIL() << "attach accepted a host without the image-effect suite";
    } catch (const Error& e) {
        EXPECT_EQ(e.status, kOfxStatErrMissingHostFeature);
    }
    EXPECT_EQ(fetched().size(), 8u);
}

// The suite is fetched only when the effect wants it and is allowed it. It is kept only when the
// host property reads exactly "true": "false", "TRUE" or a missing property all lead to a fetch
// whose result is dropped.
TEST_F(AdaptorTest, OpenGLSuiteOnlyWhenWantedAllowedAndConfirmed) {
    // The host serves the OpenGL suite in every case, so each case where it is not kept comes from
    // the adaptor's own checks.
    host.offer("OfxImageEffectOpenGLRenderSuite");
    struct Case {
        bool wants, allowed;
        const char* supported;  // host property; null: absent
        bool fetched, kept;
    };
    const Case cases[] = {
        {false, true, "true", false, false}, {true, false, "true", false, false},
        {true, true, "true", true, true},    {true, true, "false", true, false},
        {true, true, "TRUE", true, false},   {true, true, nullptr, true, false},
    };
    for (const Case& c : cases) {
        host.clearFetches();
        // The property is erased first so that one case's value cannot carry over into the next
        // case.
        host.properties().erase(kOfxImageEffectPropOpenGLRenderSupported);
        if (c.supported) host.properties().setString(kOfxImageEffectPropOpenGLRenderSupported, c.supported);
        Adaptor a;
        a.wantsGL = c.wants;
        a.allowsGL = c.allowed;
        attach(a);
        const auto names = fetched();
        // When the adaptor asks for the OpenGL suite, it asks for it after the eight standard
        // suites, so the request is the last entry in the log.
        const bool fetchedGL = !names.empty() && names.back() == "OfxImageEffectOpenGLRenderSuite 1";
        EXPECT_EQ(fetchedGL, c.fetched);
        EXPECT_EQ(a.openGLRenderSuite != nullptr, c.kept);
        // The context actions reach their handlers only with the suite.
        EXPECT_EQ(a.dispatchAction(kOfxActionOpenGLContextAttached), c.kept ? kOfxStatReplyDefault : kOfxStatOK);
        // The detach action answers kOfxStatOK whether or not the suite is kept, so this status
        // alone does not show whether its handler ran.
        EXPECT_EQ(a.dispatchAction(kOfxActionOpenGLContextDetached), kOfxStatOK);
    }
}

// The first three names, which hostKindFromName maps to two special kinds, get no progress suite.
// A bare prefix, names of other kinds and a host with no name all keep the suite.
TEST_F(AdaptorTest, HostKindDecidesTheProgressSuite) {
    const struct { const char* name; bool progress; } cases[] = {
        {"Assimilator", false},          {"uk.com.thefoundry.nuke", false}, {"uk.co.thefoundry.nukex", false},
        {"uk.co.thefoundry.", true},     {"DaVinciResolve", true},          {"Nucoda Film Master", true},
        {"com.example.host", true},      {nullptr, true},
    };
    for (const auto& c : cases) {
        // clearName leaves the host with no name at all, and this is treated like an unrecognised
        // name.
        if (c.name) host.setName(c.name); else host.clearName();
        Adaptor a;
        attach(a);
        EXPECT_EQ(a.progressSuite != nullptr, c.progress) << (c.name ? c.name : "(unnamed)");
    }
    host.setName("DaVinciResolve");
    Adaptor a;
    attach(a);
    EXPECT_EQ(a.hostKind(), ZQ::Host::OFX::HostKindDaVinci);
    host.setName("Nucoda Film Master");  // read anew on every call
    EXPECT_EQ(a.hostKind(), ZQ::Host::OFX::HostKindNucoda);
}

// A render scale is read from the in-argument set given to attach. Any axis the host leaves out
// defaults to 1: with no values the scale is (1, 1), and with one value it is (0.5, 1).
TEST_F(AdaptorTest, RenderScaleFillsMissingAxesWithOne) {
    const struct { std::vector<double> values; float x, y; } cases[] = {
        {{}, 1.0f, 1.0f}, {{0.5}, 0.5f, 1.0f}, {{0.5, 0.25}, 0.5f, 0.25f}};
    for (const auto& c : cases) {
        testhost::PropertySet in;
        if (!c.values.empty()) in.setDoubles(kOfxImageEffectPropRenderScale, c.values);
        Adaptor a;
        attach(a, &in);
        // Both outputs start at 0, so a value of 1 can only have been written by renderScale.
        float x = 0, y = 0;
        a.renderScale(&x, &y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

// currentTime returns kOfxPropTime from the in-arguments. When that read fails, it throws Error
// carrying the suite's own status rather than returning a fallback time.
TEST_F(AdaptorTest, CurrentTimeThrowsTheSuiteStatus) {
    testhost::PropertySet in;
    in.setDouble(kOfxPropTime, 12.5);
    Adaptor a;
    attach(a, &in);
    EXPECT_EQ(a.currentTime(), 12.5);

    // The injected failure targets only propGetDouble reads of kOfxPropTime.
    host.failures().inject("propGetDouble", kOfxStatErrBadHandle, 1, kOfxPropTime);
    try {
        a.currentTime();
        FAIL() << "a failed time read went unnoticed";
    } catch (const Error& e) {
        EXPECT_EQ(e.status, kOfxStatErrBadHandle);
    }
}

// Exactly two progress events are expected: the start made by hand and the end made by the first
// adaptor's destructor. The idle second adaptor adds nothing.
TEST_F(AdaptorTest, DestructorEndsAnOpenProgressBarOnce) {
    {
        Adaptor a;
        attach(a);
        a.progressSuite->progressStart(a.effect, "Rendering...");
        // progressStart is called on the suite directly, bypassing the adaptor, so the flag is set
        // by hand. The destructor's end call follows this flag.
        a.progressStarted = true;
    }
    {
        Adaptor idle;
        attach(idle);
    }
    const auto events = host.progress().events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].kind, testhost::ProgressEvent::End);
}

}  // namespace

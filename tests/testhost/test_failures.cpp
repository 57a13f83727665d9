/*
 * Exercises TestHost's fault injection. Rules registered through host.failures() make a named
 * suite function return a chosen status instead of doing its work: from the first call or from the
 * Nth call, for a limited number of calls, or only for one property name. The same object counts
 * calls, injected failures and misuses such as null handles, and it rejects unknown function
 * names. The file also checks suite offering and withholding, the log of every fetchSuite call,
 * the host name property, and the rule that only one TestHost is current. The fixture's suite
 * references are initialised after host because they are declared after it.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

#include "host/ofx/OfxNames.h"
#include "host/ofx/OfxSuites.h"
#include "tests/testhost/Fetch.h"

using testhost::TestHost;

namespace {

class Failures : public ::testing::Test {
protected:
    TestHost host;
    const OfxPropertySuiteV1& p = fetch<OfxPropertySuiteV1>(host, kOfxPropertySuite);
    const OfxMemorySuiteV1& mem = fetch<OfxMemorySuiteV1>(host, kOfxMemorySuite);
};

TEST_F(Failures, AnInjectedStatusReplacesTheWork) {
    testhost::PropertySet set;
    set.setInt("n", 7);
    // With no start index, every call fails. The failed get leaves the output untouched (n stays
    // -1), and the failed set leaves the stored 7 in place.
    host.failures().inject("propGetInt", kOfxStatErrMemory);
    int n = -1;
    EXPECT_EQ(p.propGetInt(set.handle(), "n", 0, &n), kOfxStatErrMemory);
    EXPECT_EQ(n, -1);
    host.failures().inject("propSetInt", kOfxStatErrFatal);
    EXPECT_EQ(p.propSetInt(set.handle(), "n", 0, 9), kOfxStatErrFatal);
    EXPECT_EQ(set.getInt("n"), 7);
    // remove drops the rule, so the next call does the real work again.
    host.failures().remove("propGetInt");
    EXPECT_EQ(p.propGetInt(set.handle(), "n", 0, &n), kOfxStatOK);
    EXPECT_EQ(n, 7);
}

TEST_F(Failures, FromTheNthCallOn) {
    // The third argument is the 1-based call at which failing begins. With 3, calls 1 and 2
    // allocate and calls 3 and 4 fail. calls() counts all four, failed() counts two, and only two
    // blocks are live.
    host.failures().inject("memoryAlloc", kOfxStatErrMemory, 3);
    void* blocks[4] = {};
    OfxStatus got[4];
    for (int i = 0; i < 4; ++i) got[i] = mem.memoryAlloc(nullptr, 16, &blocks[i]);
    EXPECT_EQ(got[0], kOfxStatOK);
    EXPECT_EQ(got[1], kOfxStatOK);
    EXPECT_EQ(got[2], kOfxStatErrMemory);
    EXPECT_EQ(got[3], kOfxStatErrMemory);
    EXPECT_EQ(host.failures().calls("memoryAlloc"), 4u);
    EXPECT_EQ(host.failures().failed("memoryAlloc"), 2u);
    EXPECT_EQ(host.memory().liveBlocks(), 2u);
    mem.memoryFree(blocks[0]);
    mem.memoryFree(blocks[1]);
}

TEST_F(Failures, ForAGivenNumberOfCalls) {
    // The fifth argument limits how many calls fail. Starting at call 2 with a count of 2, calls 2
    // and 3 fail and call 4 allocates again. {} leaves the rule unrestricted by property.
    host.failures().inject("memoryAlloc", kOfxStatErrMemory, 2, {}, 2);
    void* blocks[4] = {};
    OfxStatus got[4];
    for (int i = 0; i < 4; ++i) got[i] = mem.memoryAlloc(nullptr, 16, &blocks[i]);
    EXPECT_EQ(got[0], kOfxStatOK);
    EXPECT_EQ(got[1], kOfxStatErrMemory);
    EXPECT_EQ(got[2], kOfxStatErrMemory);
    EXPECT_EQ(got[3], kOfxStatOK);
    EXPECT_EQ(host.failures().failed("memoryAlloc"), 2u);
    // allCalls maps every called function name to its count; only memoryAlloc has been called.
    EXPECT_EQ(host.failures().allCalls(), (std::map<std::string, unsigned>{{"memoryAlloc", 4}}));
    mem.memoryFree(blocks[0]);
    mem.memoryFree(blocks[3]);
}

TEST_F(Failures, OnlyForOnePropertyCountingOnlyItsCalls) {
    testhost::PropertySet set;
    set.setString("A", "a");
    set.setString("B", "b");
    // The rule applies only to property "A" and starts at A's 2nd call; calls on "B" neither fail
    // nor advance that count. With the order B,A,B,A,B, A's first call (index 1) succeeds and its
    // second call (index 3) fails.
    host.failures().inject("propGetString", kOfxStatErrUnknown, 2, "A");
    char* s = nullptr;
    const char* order[] = {"B", "A", "B", "A", "B"};
    const OfxStatus expected[] = {kOfxStatOK, kOfxStatOK, kOfxStatOK, kOfxStatErrUnknown, kOfxStatOK};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(p.propGetString(set.handle(), order[i], 0, &s), expected[i]) << i;
    EXPECT_EQ(host.failures().calls("propGetString"), 5u);
    EXPECT_EQ(host.failures().calls("propGetString", "A"), 2u);
}

TEST_F(Failures, PropertyCallsThroughANullSetAreMisusesEvenWhenARuleAnswers) {
    testhost::PropertySet set;
    set.setInt("n", 7);
    int n = 0;
    EXPECT_EQ(p.propGetInt(set.handle(), "n", 0, &n), kOfxStatOK);
    // A null property set gives kOfxStatErrBadHandle and is counted as a misuse.
    EXPECT_EQ(p.propSetInt(nullptr, "n", 0, 1), kOfxStatErrBadHandle);
    host.failures().inject("propGetDouble", kOfxStatErrUnknown);
    double d = 0;
    // The injected status is returned, but the null handle is still counted, which brings misuses
    // to 2.
    EXPECT_EQ(p.propGetDouble(nullptr, "n", 0, &d), kOfxStatErrUnknown);
    EXPECT_EQ(host.failures().misuses(), 2u);
    EXPECT_EQ(host.failures().misuses("propSetInt"), 1u);
    EXPECT_EQ(host.failures().misuses("propGetInt"), 0u);
    host.failures().resetCounts();
    EXPECT_EQ(host.failures().misuses(), 0u);
}

TEST_F(Failures, UnknownFunctionNamesAreRejected) {
    // A misspelt function name throws rather than never matching. A property filter on a function
    // with no property argument is also rejected.
    EXPECT_THROW(host.failures().inject("propGetStrnig", kOfxStatFailed), std::invalid_argument);
    EXPECT_THROW(host.failures().inject("memoryAlloc", kOfxStatFailed, 1, "OfxPropName"),
                 std::invalid_argument);
    EXPECT_THROW(host.failures().calls("nope"), std::invalid_argument);
}

TEST_F(Failures, SuitesCanBeWithheldAndEveryFetchIsRecorded) {
    OfxHost* record = host.ofxHost();
    // Calls fetchSuite through the OfxHost record, the same way a plug-in does.
    auto get = [&](const char* name, int version) { return record->fetchSuite(record->host, name, version); };
    // Empties the log, so only the seven calls below are recorded.
    host.clearFetches();
    EXPECT_EQ(get(kOfxImageEffectOpenGLRenderSuite, 1), nullptr) << "offered only on request";
    host.offer(kOfxImageEffectOpenGLRenderSuite);
    EXPECT_NE(get(kOfxImageEffectOpenGLRenderSuite, 1), nullptr);
    host.withhold(kOfxMessageSuite, 2);
    EXPECT_EQ(get(kOfxMessageSuite, 2), nullptr);
    EXPECT_NE(get(kOfxMessageSuite, 1), nullptr);
    host.withhold(kOfxMessageSuite);
    EXPECT_EQ(get(kOfxMessageSuite, 1), nullptr);
    EXPECT_EQ(get(kOfxPropertySuite, 2), nullptr);
    EXPECT_EQ(get("OfxNoSuchSuite", 1), nullptr);
    EXPECT_THROW(host.withhold("OfxNoSuchSuite"), std::invalid_argument);

    const auto fetches = host.fetches();
    // Failed fetches are logged too. Entry 3 is the version-1 message suite fetch made after
    // version 2 was withheld.
    ASSERT_EQ(fetches.size(), 7u);
    EXPECT_EQ(fetches[0].name, kOfxImageEffectOpenGLRenderSuite);
    EXPECT_EQ(fetches[3].name, kOfxMessageSuite);
    EXPECT_EQ(fetches[3].version, 1);
    EXPECT_EQ(fetches[6].name, "OfxNoSuchSuite");
}

TEST_F(Failures, HostNameIsAbsentUntilSet) {
    char* name = nullptr;
    OfxPropertySetHandle hostProps = host.ofxHost()->host;
    // A property that is not set answers kOfxStatErrUnknown. setName adds the name and clearName
    // removes it again.
    EXPECT_EQ(p.propGetString(hostProps, kOfxPropName, 0, &name), kOfxStatErrUnknown);
    host.setName("Test Host");
    ASSERT_EQ(p.propGetString(hostProps, kOfxPropName, 0, &name), kOfxStatOK);
    EXPECT_STREQ(name, "Test Host");
    host.clearName();
    EXPECT_EQ(p.propGetString(hostProps, kOfxPropName, 0, &name), kOfxStatErrUnknown);
}

TEST_F(Failures, OnlyOneHostIsCurrent) {
    // A second TestHost throws while the fixture's host exists, and current() still returns the
    // fixture's host.
    EXPECT_THROW(TestHost second, std::logic_error);
    EXPECT_EQ(TestHost::current(), &host);
}

}  // namespace

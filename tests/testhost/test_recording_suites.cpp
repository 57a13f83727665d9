/*
 * Tests that the host's message and progress suites record every call a plug-in makes and answer
 * with scripted replies. Calls from both message suite versions land in one list, each holding the
 * suite version, handle, type, id, format and the printf-formatted text. Progress calls become
 * start, update and end events, with the update fractions also kept in a list of their own.
 */
#include <gtest/gtest.h>

#include "host/ofx/OfxNames.h"
#include "host/ofx/OfxSuites.h"
#include "tests/testhost/Fetch.h"

using testhost::MessageCall;
using testhost::ProgressEvent;
using testhost::TestHost;

namespace {

TEST(MessageSuites, RecordVersionCallFormatAndFormattedText) {
    TestHost host;
    const auto& v1 = fetch<OfxMessageSuiteV1>(host, kOfxMessageSuite, 1);
    const auto& v2 = fetch<OfxMessageSuiteV2>(host, kOfxMessageSuite, 2);
    int handle = 0;
    // The argument's "%" is copied into the text as it is, showing the format is applied once and
    // its output is not read again as a format.
    EXPECT_EQ(v1.message(&handle, kOfxMessageError, "id1", "%s", "100% done"), kOfxStatOK);
    // The scripted reply is what the next message call returns.
    host.messages().setReply(kOfxStatReplyYes);
    EXPECT_EQ(v2.message(nullptr, kOfxMessageQuestion, "", "%d of %s", 3, "four"), kOfxStatReplyYes);
    v2.setPersistentMessage(&handle, kOfxMessageWarning, "p", "plain");
    v2.clearPersistentMessage(&handle);

    const auto m = host.messages().all();
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0].suiteVersion, 1);
    EXPECT_EQ(m[0].handle, &handle);
    EXPECT_EQ(m[0].type, kOfxMessageError);
    EXPECT_EQ(m[0].id, "id1");
    EXPECT_EQ(m[0].format, "%s");
    EXPECT_EQ(m[0].text, "100% done");
    EXPECT_EQ(m[1].suiteVersion, 2);
    EXPECT_EQ(m[1].call, MessageCall::Message);
    EXPECT_EQ(m[1].text, "3 of four");
    EXPECT_EQ(m[2].call, MessageCall::SetPersistent);
    EXPECT_EQ(m[2].text, "plain");
    EXPECT_EQ(m[3].call, MessageCall::ClearPersistent);
    // Only the two calls to message itself count under that name; the persistent-message calls do
    // not.
    EXPECT_EQ(host.failures().calls("message"), 2u);
}

TEST(ProgressSuite, RecordsAndAnswersNoFromTheScriptedUpdateOn) {
    TestHost host;
    const auto& progress = fetch<OfxProgressSuiteV1>(host, kOfxProgressSuite);
    // Updates from the third one on answer No, as the expected statuses below show: the first two
    // get OK, the third and fourth get No.
    host.progress().setReplyNoFrom(3);
    int effect = 0;
    EXPECT_EQ(progress.progressStart(&effect, "Rendering"), kOfxStatOK);
    const OfxStatus expected[] = {kOfxStatOK, kOfxStatOK, kOfxStatReplyNo, kOfxStatReplyNo};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(progress.progressUpdate(&effect, 0.25 * (i + 1)), expected[i]) << i;
    EXPECT_EQ(progress.progressEnd(&effect), kOfxStatOK);

    const auto events = host.progress().events();
    // Six events: one start, four updates and one end.
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].kind, ProgressEvent::Start);
    EXPECT_EQ(events[0].label, "Rendering");
    EXPECT_EQ(events[5].kind, ProgressEvent::End);
    EXPECT_EQ(host.progress().fractions(), (std::vector<double>{0.25, 0.5, 0.75, 1.0}));
}

}  // namespace

// Messages through the host's message suite: the type the flags choose, the
// reply the host's answer gives, and which suite carries them.
#include <string>

#include <gtest/gtest.h>

#include "host/ofx/Messages.h"
#include "support/StubEffect.h"
#include "tools/testhost/TestHost.h"

namespace {

using namespace ZQ::Host::OFX;

// Drives the adaptor's showHostMessage against a scripted test host and checks what the host
// records: the message type picked from the flag bits, the reply mapped back from the host's
// status, the literal text, and the suite version that carried it. The fixture builds the host,
// then an effect in the filter context, then the adaptor. The effect reference is initialised from
// the host, so the host member must stay declared above it. attach() runs before any message is
// sent, and tests that change the offered suites do so before attaching.
struct HostMessageTest : ::testing::Test {
    void attach() { adaptor.attach(host.ofxHost(), effect.handle(), nullptr, nullptr); }

    testhost::TestHost host;
    testhost::Effect& effect = host.createEffect("OfxImageEffectContextFilter");
    support::StubEffect adaptor;
};

// Reading the table: yes/no, or Ok with Cancel, makes a question even beside error or information.
// Otherwise warning beats error, error beats information, and information beats the question flag.
// Ok alone, or no flags at all, falls back to a warning.
TEST_F(HostMessageTest, FlagsChooseTheMessageType) {
    const struct { MessageFlags flags; const char* type; } cases[] = {
        {MessageFlagYesNo, "OfxMessageQuestion"},
        {MessageFlagYesNo | MessageFlagInformation, "OfxMessageQuestion"},
        {MessageFlagOk | MessageFlagCancel, "OfxMessageQuestion"},
        {MessageFlagOk | MessageFlagCancel | MessageFlagError, "OfxMessageQuestion"},
        {MessageFlagCancel | MessageFlagError, "OfxMessageError"},  // Cancel alone asks nothing
        {MessageFlagOk | MessageFlagWarning | MessageFlagError, "OfxMessageWarning"},
        {MessageFlagOk | MessageFlagError | MessageFlagInformation, "OfxMessageError"},
        {MessageFlagOk | MessageFlagInformation, "OfxMessageMessage"},
        {MessageFlagInformation | MessageFlagQuestion, "OfxMessageMessage"},
        {MessageFlagQuestion, "OfxMessageQuestion"},
        {MessageFlagOk, "OfxMessageWarning"},
        {0, "OfxMessageWarning"},
    };
    attach();
    for (const auto& c : cases) {
        // Cleared per case so the size check sees only this case's message; the ASSERT then stops
        // sent[0] from being read out of an empty list.
        host.messages().clear();
        adaptor.showHostMessage("text", "title", c.flags);
        const auto sent = host.messages().all();
        ASSERT_EQ(sent.size(), 1u) << std::hex << c.flags;
        EXPECT_EQ(sent[0].type, c.type) << std::hex << c.flags;
        EXPECT_EQ(sent[0].suiteVersion, 2);
        EXPECT_EQ(sent[0].handle, static_cast<void*>(effect.handle()));
        EXPECT_EQ(sent[0].id, "");
    }
}

TEST_F(HostMessageTest, HostAnswerGivesTheReply) {
    // kOfxStatOK counts as yes, and each status here that is neither yes nor no, including the
    // host's default reply and outright failures, becomes cancel.
    const struct { OfxStatus answer; MessageReply reply; } cases[] = {
        {kOfxStatOK, MessageReplyYes},          {kOfxStatReplyYes, MessageReplyYes},
        {kOfxStatReplyNo, MessageReplyNo},      {kOfxStatReplyDefault, MessageReplyCancel},
        {kOfxStatFailed, MessageReplyCancel},   {kOfxStatErrBadHandle, MessageReplyCancel},
    };
    attach();
    for (const auto& c : cases) {
        host.messages().setReply(c.answer);
        EXPECT_EQ(adaptor.showHostMessage("Go on?", "", MessageFlagYesNo), c.reply) << c.answer;
    }
    // A fatal failure injected into the host's message call also ends as cancel.
    host.failures().inject("message", kOfxStatErrFatal);
    EXPECT_EQ(adaptor.showHostMessage("Go on?", "", MessageFlagYesNo), MessageReplyCancel);
}

TEST_F(HostMessageTest, TextIsSentLiterallyAndTheTitleNotAtAll) {
    attach();
    // The text goes to the host as the argument of a fixed %s format, so its percent signs are
    // never read as conversions.
    const char* text = "100% sure: %s %d %%";
    EXPECT_EQ(adaptor.showHostMessage(text, "A Title", MessageFlagOk), MessageReplyYes);
    const auto sent = host.messages().all();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].format, "%s");
    EXPECT_EQ(sent[0].text, text);

    host.messages().clear();
    // A null text still sends exactly one message, with an empty string.
    adaptor.showHostMessage(nullptr, nullptr, MessageFlagOk);
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_EQ(host.messages().all()[0].text, "");
}

TEST_F(HostMessageTest, VersionOneCarriesTheMessageWhenTwoIsMissing) {
    // Withheld before attach so the adaptor finds only version 1 when it binds; the reply and the
    // question type must survive the older suite.
    host.withhold("OfxMessageSuite", 2);
    host.messages().setReply(kOfxStatReplyNo);
    attach();
    EXPECT_EQ(adaptor.showHostMessage("text", "title", MessageFlagYesNo), MessageReplyNo);
    const auto sent = host.messages().all();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].suiteVersion, 1);
    EXPECT_EQ(sent[0].type, "OfxMessageQuestion");
}

TEST_F(HostMessageTest, NoSuiteAnswersZeroAndShowsNothing) {
    host.withhold("OfxMessageSuite");
    attach();
    // With no message suite the call returns 0 instead of a reply, and nothing reaches the host.
    EXPECT_EQ(adaptor.showHostMessage("text", "title", MessageFlagOk), 0);
    EXPECT_EQ(host.messages().size(), 0u);
    EXPECT_FALSE(adaptor.canUseHostMessages());
}

TEST_F(HostMessageTest, HostMessagesNeedVersionTwoAndAHostThatShowsThem) {
    // Usable needs version 2 and a host name other than the two refused ones. The short name that
    // both refused names begin with, and an unnamed host, stay usable, so a shared prefix alone
    // does not refuse.
    const struct { const char* name; bool v2; bool usable; } cases[] = {
        {"com.example.host", true, true},  {nullptr, true, true},
        {"DaVinciResolve", true, false},   {"DaVinci Resolve Studio", true, false},
        {"DaVinci", true, true},           {"com.example.host", false, false},
    };
    for (const auto& c : cases) {
        if (c.name) host.setName(c.name); else host.clearName();
        if (c.v2) host.offer("OfxMessageSuite", 2); else host.withhold("OfxMessageSuite", 2);
        // A fresh adaptor is attached per case so it binds after this case's name and suite
        // changes.
        support::StubEffect a;
        a.attach(host.ofxHost(), effect.handle(), nullptr, nullptr);
        EXPECT_EQ(a.canUseHostMessages(), c.usable) << (c.name ? c.name : "(unnamed)") << " v2=" << c.v2;
    }
    support::StubEffect unattached;
    EXPECT_FALSE(unattached.canUseHostMessages());
}

}  // namespace

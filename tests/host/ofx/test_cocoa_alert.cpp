// The alert panel of our own: which panel and buttons the flags give, and
// which reply the pressed button gives.
#include <string>

#include <gtest/gtest.h>

#include "host/ofx/Messages.h"
#include "support/RecordingAlerts.h"

namespace {

using namespace ZQ::Host::OFX;
using ZQ::Platform::AlertPanelKind;

// Maps a null title to "(none)" so that EXPECT_EQ compares text rather than char pointers, and so
// that an absent button prints readably when a case fails.
std::string button(const char* title) { return title ? title : "(none)"; }

// Each row gives a flag set and the default, alternate and other titles expected on the recorded
// panel, with nullptr meaning that slot gets no title. With Ok alone, or Ok with Cancel, no
// default title is given at all.
TEST(CocoaAlert, FlagsChooseButtons) {
    // Revert takes the default slot over both Save and Yes. Save puts "Don't Save" in the
    // alternate slot in place of "No". YesNo together with Ok reads the same as YesNo alone.
    const struct { MessageFlags flags; const char *defaultButton, *alternate, *other; } cases[] = {
        {MessageFlagOk, nullptr, nullptr, nullptr},
        {MessageFlagYesNo, "Yes", "No", nullptr},
        {MessageFlagYesNo | MessageFlagOk, "Yes", "No", nullptr},
        {MessageFlagOk | MessageFlagCancel, nullptr, nullptr, "Cancel"},
        {MessageFlagYesNo | MessageFlagCancel, "Yes", "No", "Cancel"},
        {MessageFlagOk | MessageFlagSave | MessageFlagCancel, "Save", "Don't Save", "Cancel"},
        {MessageFlagOk | MessageFlagSave | MessageFlagCancel | MessageFlagRevert, "Revert", "Don't Save", "Cancel"},
        {MessageFlagYesNo | MessageFlagSave, "Yes", "Don't Save", nullptr},
        {MessageFlagOk | MessageFlagRevert, "Revert", nullptr, nullptr},
        {MessageFlagYesNo | MessageFlagRevert, "Revert", "No", nullptr},
    };
    for (const auto& c : cases) {
        // The recorder is built before the call and scoped to one iteration, so panels holds only
        // the panel from this case.
        support::RecordingAlerts alerts;
        showCocoaAlert("text", "title", c.flags);
        // ASSERT ends the iteration before panels[0] is read if nothing was recorded. The flags
        // are streamed in hex to identify the failing row.
        ASSERT_EQ(alerts.panels.size(), 1u) << std::hex << c.flags;
        const support::Panel& p = alerts.panels[0];
        EXPECT_EQ(button(p.defaultButton), button(c.defaultButton)) << std::hex << c.flags;
        EXPECT_EQ(button(p.alternateButton), button(c.alternate)) << std::hex << c.flags;
        EXPECT_EQ(button(p.otherButton), button(c.other)) << std::hex << c.flags;
    }
}

// The kind flags decide the panel. No kind flag or Information gives Informational, Warning or
// Question gives Alert, and Error gives Critical. For pairs, Warning beats Error, Error beats
// Information, and Information beats Question.
TEST(CocoaAlert, FlagsChooseThePanel) {
    const struct { MessageFlags kind; AlertPanelKind panel; } cases[] = {
        {0, AlertPanelKind::Informational},
        {MessageFlagWarning, AlertPanelKind::Alert},
        {MessageFlagError, AlertPanelKind::Critical},
        {MessageFlagInformation, AlertPanelKind::Informational},
        {MessageFlagQuestion, AlertPanelKind::Alert},
        {MessageFlagWarning | MessageFlagError, AlertPanelKind::Alert},
        {MessageFlagError | MessageFlagInformation, AlertPanelKind::Critical},
        {MessageFlagInformation | MessageFlagQuestion, AlertPanelKind::Informational},
    };
    for (const auto& c : cases) {
        support::RecordingAlerts alerts;
        // Ok is added to every case so an answer button exists and a panel appears; without one
        // nothing is shown, as the next test checks.
        showCocoaAlert("text", "title", MessageFlagOk | c.kind);
        ASSERT_EQ(alerts.panels.size(), 1u);
        EXPECT_EQ(alerts.panels[0].kind, c.panel) << std::hex << c.kind;
    }
}

// None of these sets carries Ok or YesNo. Cancel, Save or Revert alone, or kind flags alone,
// return Cancel and record no panel.
TEST(CocoaAlert, WithoutAnAnswerButtonNothingIsShown) {
    for (MessageFlags flags : {0u, MessageFlagCancel, MessageFlagSave | MessageFlagCancel, MessageFlagRevert,
                               MessageFlagInformation | MessageFlagQuestion}) {
        support::RecordingAlerts alerts;
        EXPECT_EQ(showCocoaAlert("text", "title", flags), MessageReplyCancel) << std::hex << flags;
        EXPECT_TRUE(alerts.panels.empty()) << std::hex << flags;
    }
}

// The recorder's answer is taken as the pressed button's code. 1 gives Yes, 0 gives No, and every
// other value tried here (-1, 2, 1000) gives Cancel, so an out-of-range code never reads as Yes or
// No.
TEST(CocoaAlert, PressedButtonGivesTheReply) {
    const struct { int pressed; MessageReply reply; } cases[] = {
        {1, MessageReplyYes}, {0, MessageReplyNo}, {-1, MessageReplyCancel}, {2, MessageReplyCancel},
        {1000, MessageReplyCancel},
    };
    for (const auto& c : cases) {
        support::RecordingAlerts alerts;
        // This is set before the call because the panel is answered during showCocoaAlert.
        alerts.answer = c.pressed;
        EXPECT_EQ(showCocoaAlert("Save?", "title", MessageFlagOk | MessageFlagSave | MessageFlagCancel), c.reply)
            << c.pressed;
    }
}

// When the application cannot be loaded, exactly one load is attempted, no panel is recorded and
// Cancel is returned.
TEST(CocoaAlert, NoApplicationMeansCancelAndNoPanel) {
    support::RecordingAlerts alerts;
    alerts.loadable = false;
    EXPECT_EQ(showCocoaAlert("text", "title", MessageFlagYesNo), MessageReplyCancel);
    // Counting the loads shows the call tried once: it neither skipped the load nor retried it.
    EXPECT_EQ(alerts.loads, 1);
    EXPECT_TRUE(alerts.panels.empty());
}

// Percent signs and %s, %d and %@ reach the panel verbatim, so the text is passed as data, not as
// a format. Null text and a null title arrive as empty strings.
TEST(CocoaAlert, TextAndTitleArriveUnchanged) {
    support::RecordingAlerts alerts;
    showCocoaAlert("100% sure: %s %d %@", "Title 50%", MessageFlagOk);
    showCocoaAlert(nullptr, nullptr, MessageFlagOk);
    ASSERT_EQ(alerts.panels.size(), 2u);
    EXPECT_EQ(alerts.panels[0].message, "100% sure: %s %d %@");
    EXPECT_EQ(alerts.panels[0].title, "Title 50%");
    EXPECT_EQ(alerts.panels[1].message, "");
    EXPECT_EQ(alerts.panels[1].title, "");
}

// No recorder exists here, so showCocoaAlert uses its default backend. That backend writes the
// title and the text to standard error and answers Cancel.
TEST(CocoaAlert, DefaultBackendReportsOnStandardErrorAndCancels) {
    ::testing::internal::CaptureStderr();
    const MessageReply reply = showCocoaAlert("Flash 100%", "Strobix", MessageFlagYesNo);
    // This ends the capture begun above. The finds below check only that both strings are present,
    // not their layout or order.
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(reply, MessageReplyCancel);
    EXPECT_NE(written.find("Strobix"), std::string::npos) << written;
    EXPECT_NE(written.find("Flash 100%"), std::string::npos) << written;
}

}  // namespace

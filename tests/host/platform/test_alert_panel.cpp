// The panel backend seam: the default backend and swapping it for tests.
#include <string>

#include <gtest/gtest.h>

#include "host/platform/AlertPanel.h"
#include "support/RecordingAlerts.h"

namespace {

using namespace ZQ::Platform;

// The default backend reports a successful load and prints "title: text" to stderr with the text
// as written, so the %s stays literal. For a Critical panel with only a default button it answers
// AlertOtherReturn.
TEST(AlertPanel, DefaultBackendWritesTitleAndTextAndAnswersTheOtherButton) {
    AlertBackend& backend = alertBackend();
    EXPECT_TRUE(backend.applicationLoad());
    ::testing::internal::CaptureStderr();
    const int result =
        backend.runPanel(AlertPanelKind::Critical, "Title", "Text with %s", "OK", nullptr, nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Title: Text with %s\n");
    EXPECT_EQ(result, AlertOtherReturn);
}

TEST(AlertPanel, SetterAnswersThePreviousBackendAndNullRestoresTheDefault) {
    AlertBackend* const standard = &alertBackend();
    {
        // The nesting shows that each RecordingAlerts installs itself when built and reinstates
        // the previous backend when destroyed.
        support::RecordingAlerts outer;
        EXPECT_EQ(&alertBackend(), &outer);
        {
            support::RecordingAlerts inner;
            EXPECT_EQ(&alertBackend(), &inner);
        }
        EXPECT_EQ(&alertBackend(), &outer);
        // setAlertBackend answers the previous backend, and null reinstalls the default. The
        // default is answered as null on the way back, and outer then restores it on destruction.
        EXPECT_EQ(setAlertBackend(nullptr), &outer);
        EXPECT_EQ(&alertBackend(), standard);
        EXPECT_EQ(setAlertBackend(&outer), nullptr);
    }
    EXPECT_EQ(&alertBackend(), standard);
}

}  // namespace

// The effect's messages: through the host where it shows them, else through a
// panel of our own; and the about box built on them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "effect/QuirkPlugin.h"
#include "support/RecordingAlerts.h"
#include "tools/testhost/TestHost.h"

namespace {

using namespace ZQ::Host::OFX;
using ZQ::Platform::AlertPanelKind;

// Fixture with a test host and one filter-context effect, panels recorded in alerts, and a plugin
// left unattached until attach() runs. Each test can therefore set the host's name, reply and
// suites first.
struct QuirkMessageTest : ::testing::Test {
    void attach() { plugin.attach(host.ofxHost(), effect.handle(), nullptr, nullptr); }

    testhost::TestHost host;
    // Declared after host, because members are initialised in declaration order and createEffect
    // needs the host already built.
    testhost::Effect& effect = host.createEffect("OfxImageEffectContextFilter");
    support::RecordingAlerts alerts;
    QuirkPluginOFX plugin;
};

// The message goes once through the host's message suite at version 2 as a plain message, and the
// reply the host was told to give comes back as MessageReplyYes. No panel of the plugin's own is
// raised.
TEST_F(QuirkMessageTest, HostWithVersionTwoShowsAnInformationMessage) {
    host.setName("com.example.host");
    host.messages().setReply(kOfxStatReplyYes);
    attach();
    EXPECT_EQ(plugin.showMessage("Done 100%", "Strobix"), MessageReplyYes);
    const auto sent = host.messages().all();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].suiteVersion, 2);
    EXPECT_EQ(sent[0].type, "OfxMessageMessage");
    EXPECT_EQ(sent[0].text, "Done 100%");
    EXPECT_TRUE(alerts.panels.empty());
}

// Two routes lead to the plugin's own panel: a host name that is handled specially even though
// suite 2 is offered, and a host that withholds suite 2. Both give an informational panel with no
// button titles, still answer Yes, and send nothing to the host.
TEST_F(QuirkMessageTest, OtherHostsGetAnInformationalPanelWithItsOwnButton) {
    const struct { const char* name; bool v2; } cases[] = {{"DaVinciResolve", true}, {"com.example.host", false}};
    for (const auto& c : cases) {
        host.setName(c.name);
        if (c.v2) host.offer("OfxMessageSuite", 2); else host.withhold("OfxMessageSuite", 2);
        alerts.panels.clear();
        // A fresh plugin is attached for each case, so it sees the host name and suites set just
        // above.
        QuirkPluginOFX fx;
        fx.attach(host.ofxHost(), effect.handle(), nullptr, nullptr);
        EXPECT_EQ(fx.showMessage("Done 100%", "Strobix"), MessageReplyYes) << c.name;
        ASSERT_EQ(alerts.panels.size(), 1u) << c.name;
        const support::Panel& p = alerts.panels[0];
        EXPECT_EQ(p.kind, AlertPanelKind::Informational);
        EXPECT_EQ(p.title, "Strobix");
        EXPECT_EQ(p.message, "Done 100%");
        EXPECT_EQ(p.defaultButton, nullptr);
        EXPECT_EQ(p.alternateButton, nullptr);
        EXPECT_EQ(p.otherButton, nullptr);
        EXPECT_EQ(host.messages().size(), 0u) << c.name;
    }
}

TEST_F(QuirkMessageTest, AboutBoxNamesTheProductAndVersion) {
    attach();
    // showAbout is reached through the Host base class, so the override is tested through that
    // interface.
    Host& base = plugin;
    base.showAbout();
    const auto sent = host.messages().all();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, "OfxMessageMessage");
    // rfind at position 0 acts as a starts-with test, so the text must open with the name, the
    // version and a newline.
    EXPECT_EQ(sent[0].text.rfind("Strobix 1.0\n", 0), 0u) << sent[0].text;
    // Six lines: name and version, maker, a gap, a credit, a gap, a credit.
    std::vector<std::string> lines(1);
    // Splits on every newline and keeps empty pieces, so a trailing newline would make a seventh
    // entry and fail the count.
    for (char c : sent[0].text) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back().push_back(c);
    }
    ASSERT_EQ(lines.size(), 6u) << sent[0].text;
    EXPECT_TRUE(lines[2].empty() && lines[4].empty()) << sent[0].text;
    EXPECT_FALSE(lines[1].empty() || lines[3].empty() || lines[5].empty()) << sent[0].text;

    // With suite 2 withheld, the same about text goes to a panel titled with the effect's name.
    // Both routes therefore show identical text.
    host.withhold("OfxMessageSuite", 2);
    QuirkPluginOFX v1Only;
    v1Only.attach(host.ofxHost(), effect.handle(), nullptr, nullptr);
    v1Only.showAbout();
    ASSERT_EQ(alerts.panels.size(), 1u);
    EXPECT_EQ(alerts.panels[0].title, "Strobix");
    EXPECT_EQ(alerts.panels[0].message, sent[0].text);
}

}  // namespace

/*
 * Tests the test host's bundle loader and action calls against the FakeFx plug-in built into
 * TESTHOST_PLUGIN_DIR. The Bundle tests check that a bundle directory and the binary inside it
 * resolve to the same binary, that a failed load carries the loader's message, and that the finder
 * skips bad entries in a colon-separated path list. The Driving fixture opens the bundle for each
 * test, and each test calls setHost before any action, because the plug-in fetches every suite
 * through the host record it was given.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/ofx/OfxNames.h"
#include "tools/testhost/Actions.h"
#include "tools/testhost/Bundle.h"
#include "tools/testhost/TestHost.h"

using namespace testhost;

namespace {

const std::string kPlugins = TESTHOST_PLUGIN_DIR;
const std::string kFakeBundle = kPlugins + "/FakeFx.ofx.bundle";

TEST(Bundle, LoadsFromTheBundleDirectoryOrTheBinary) {
    const std::string binary = kFakeBundle + "/Contents/Linux-x86-64/FakeFx.ofx";
    // The directory, the directory with a trailing slash and the binary itself must all name the
    // same Linux-x86-64 binary.
    for (const std::string& path : {kFakeBundle, kFakeBundle + "/", binary}) {
        Bundle bundle(path);
        EXPECT_EQ(bundle.binaryPath(), binary) << path;
        ASSERT_EQ(bundle.pluginCount(), 1);
        EXPECT_STREQ(bundle.plugin(0)->pluginIdentifier, "test.FakeFx");
        // Index 1 is past the single plug-in, so the lookup throws instead of handing back null.
        EXPECT_THROW(bundle.plugin(1), BundleError);
    }
}

TEST(Bundle, ReportsTheLoadersError) {
    try {
        Bundle missing(kPlugins + "/Missing.ofx.bundle");
        FAIL() << "loaded a missing bundle";
    } catch (const BundleError& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("Missing.ofx.bundle/Contents/Linux-x86-64/Missing.ofx"), std::string::npos)
            << text;
        // The message carries the system loader's own text along with the binary path.
        EXPECT_NE(text.find("cannot open shared object file"), std::string::npos) << text;
    }
}

TEST(Bundle, FinderSearchesAPathList) {
    // The "::" leaves an empty entry between a missing directory and the real one; only the real
    // one yields a bundle.
    const auto found = findBundles("/no/such/dir::" + kPlugins);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], kFakeBundle);
}

class Driving : public ::testing::Test {
protected:
    // Members initialise in declaration order, so bundle must come before plugin, which points
    // into it.
    Bundle bundle{kFakeBundle};
    const OfxPlugin& plugin = *bundle.plugin(0);
    TestHost host;
};

TEST_F(Driving, LoadDescribeAndAThreadedActionReachTheHost) {
    // A name with % checks the plug-in prints it as data, not as a format.
    host.setName("Host 100%");
    setHost(plugin, host);
    ASSERT_EQ(callAction(plugin, kOfxActionLoad), kOfxStatOK);
    const auto messages = host.messages().all();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "loaded by Host 100%");

    Effect& descriptor = host.createEffect();
    ASSERT_EQ(callAction(plugin, kOfxActionDescribe, descriptor), kOfxStatOK);
    EXPECT_EQ(descriptor.properties().getString(kOfxPropLabel), "Fake");
    EXPECT_EQ(descriptor.clipNames(), (std::vector<std::string>{"Source", "Output"}));

    host.threading().setNumCPUs(4);
    PropertySet in, out;
    in.setInt("count", 10);
    ASSERT_EQ(callAction(plugin, "FakeActionSpread", nullptr, &in, &out), kOfxStatOK);
    EXPECT_EQ(out.getInt("sum"), 55);
    // 10 means each of the 10 calls ran on a spawned thread, given 4 CPUs.
    EXPECT_EQ(out.getInt("spawned"), 10);
    // No live blocks shows spread freed what it allocated through the memory suite.
    EXPECT_EQ(host.memory().liveBlocks(), 0u);
}

TEST_F(Driving, AWithheldMandatorySuiteFailsTheLoad) {
    // The multi-thread suite is one load() requires, so withholding it fails the load.
    host.withhold(kOfxMultiThreadSuite);
    setHost(plugin, host);
    EXPECT_EQ(callAction(plugin, kOfxActionLoad), kOfxStatErrMissingHostFeature);
}

}  // namespace

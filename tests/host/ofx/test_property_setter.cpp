/*
 * Checks PropertySetter against the test host's property suite. The setters report a failed host
 * call by throwing Error only while throwOnError is set, and getStringProperty throws whatever the
 * flag. Values written through the setter arrive in the host's property set as given. Failures are
 * injected into the host by function name, and the host counts calls, so each case can confirm
 * that the host function was reached exactly once.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "host/Exception.h"
#include "host/ofx/PropertySetter.h"
#include "tools/testhost/TestHost.h"

namespace {

using ZQ::Host::OFX::Error;
using ZQ::Host::OFX::PropertySetter;

// Whether `op` throws, and with which status.
int thrownStatus(const std::function<void()>& op) {
    try {
        op();
    } catch (const Error& e) {
        return e.status;
    }
    return -1;
}

TEST(PropertySetter, ThrowsOnFailureOnlyWhileAskedReadsAlways) {
    testhost::TestHost host;
    auto suite = static_cast<const OfxPropertySuiteV1*>(host.fetchSuite("OfxPropertySuite", 1));
    testhost::PropertySet set;
    set.setString("name", "x");

    // throwsWithoutFlag marks the reads, which throw on a host failure even when throwOnError is
    // false.
    struct Case {
        const char* function;
        std::function<void(const PropertySetter&)> op;
        bool throwsWithoutFlag;
    };
    const Case cases[] = {
        {"propSetString", [](const PropertySetter& s) { s.setString("name", 0, "v"); }, false},
        {"propSetInt", [](const PropertySetter& s) { s.setInt("name", 0, 1); }, false},
        {"propSetDouble", [](const PropertySetter& s) { s.setDouble("name", 0, 1.0); }, false},
        {"propSetStringN", [](const PropertySetter& s) { s.setStringArray("name", {"a", "b"}); }, false},
        {"propGetString", [](const PropertySetter& s) { s.getStringProperty("name", 0); }, true},
    };
    for (const Case& c : cases) {
        for (bool flag : {true, false}) {
            // Clearing first gives each run a fresh failure and a fresh call count, so the check
            // below sees 1 rather than the sum over both flags.
            host.failures().clear();
            host.failures().inject(c.function, kOfxStatErrValue);
            PropertySetter setter(suite);
            setter.handle = set.handle();
            setter.throwOnError = flag;
            // For propSetInt with flag false, false || false gives -1, so nothing may be thrown;
            // for propGetString with flag false, the read must still throw kOfxStatErrValue.
            const int expected = flag || c.throwsWithoutFlag ? kOfxStatErrValue : -1;
            EXPECT_EQ(thrownStatus([&] { c.op(setter); }), expected) << c.function << " flag " << flag;
            EXPECT_EQ(host.failures().calls(c.function), 1u) << c.function;
        }
    }
}

TEST(PropertySetter, SetsAndReadsThroughTheSuite) {
    testhost::TestHost host;
    PropertySetter setter(static_cast<const OfxPropertySuiteV1*>(host.fetchSuite("OfxPropertySuite", 1)));
    testhost::PropertySet set;
    setter.handle = set.handle();
    setter.setStringArray("list", {"OfxBitDepthByte", "OfxBitDepthShort", "OfxBitDepthFloat"});
    EXPECT_EQ(set.strings("list"), (std::vector<std::string>{"OfxBitDepthByte", "OfxBitDepthShort", "OfxBitDepthFloat"}));
    // The whole list goes to the host in one propSetStringN call, not one call per element.
    EXPECT_EQ(host.failures().calls("propSetStringN"), 1u);
    setter.setInt("count", 0, 7);
    setter.setDouble("scale", 0, 0.5);
    setter.setString("label", 0, "Strobix");
    EXPECT_EQ(set.getInt("count"), 7);
    EXPECT_EQ(set.getDouble("scale"), 0.5);
    EXPECT_EQ(setter.getStringProperty("label", 0), "Strobix");
}

}  // namespace

/*
 * Checks hostKindFromName against a table of names. Most names must match exactly and
 * case-sensitively, while one kind also accepts a longer name that begins with its own. Bare
 * prefixes, shortened names, the empty string and trailing spaces all fall to HostKindOther.
 */
#include <gtest/gtest.h>

#include "host/ofx/Host.h"

using namespace ZQ::Host::OFX;

TEST(HostKind, NameRules) {
    const struct { const char* name; HostKind kind; } cases[] = {
        {"Assimilator", HostKindAssimilator},
        {"com.sonycreativesoftware.vegas", HostKindVegas},
        {"uk.com.thefoundry.nuke", HostKindNuke},
        {"DaVinciResolve", HostKindDaVinci},
        {"uk.co.thefoundry.nukex", HostKindNuke},
        {"uk.co.thefoundry.", HostKindOther},  // a prefix alone names nothing
        {"Nucoda Film Master", HostKindNucoda},
        {"Nucoda", HostKindOther},
        {"DaVinciResolveLite", HostKindDaVinci},
        {"DaVinci", HostKindOther},
        {"", HostKindOther},
        {"assimilator", HostKindOther},  // exact, case-sensitive
        {"Assimilator ", HostKindOther},
        {"com.sonycreativesoftware.vegas2", HostKindOther},
    };
    // The quoted name is streamed so that a failing row shows any spaces in it.
    for (const auto& c : cases) EXPECT_EQ(hostKindFromName(c.name), c.kind) << '"' << c.name << '"';
}

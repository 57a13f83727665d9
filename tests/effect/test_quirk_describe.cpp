// What a host learns of the flash effect when it describes it, and the
// constant answers no action asks for.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "effect/QuirkPlugin.h"
#include "host/ofx/OfxNames.h"
#include "support/LoadedBundle.h"

namespace {

// Loads the bundle and runs the describe action through the host, then reads the properties the
// effect set on its descriptor; the plain, short and long labels must all carry the same name.
TEST(QuirkDescribe, HostSeesTheLabelsAndTheVersionOne) {
    support::LoadedBundle b{"Strobix"};
    ASSERT_EQ(b.call(kOfxActionDescribe), kOfxStatOK);
    testhost::PropertySet& p = b.effect.properties();
    for (const char* label : {kOfxPropLabel, kOfxPropShortLabel, kOfxPropLongLabel})
        EXPECT_EQ(p.getString(label), "Strobix") << label;
    // The version reaches the host twice, as a label string and as a one-element int list, and
    // both must say 1.
    EXPECT_EQ(p.getString(kOfxPropVersionLabel), "1.0");
    EXPECT_EQ(p.ints(kOfxPropVersion), (std::vector<int>{1}));
    // A two-word phrase.
    const std::string description = p.getString(kOfxPropPluginDescription);
    // One space means two words only if the description has no leading, trailing or doubled
    // spaces, so this pins the shape of the text and not its wording.
    EXPECT_EQ(std::count(description.begin(), description.end(), ' '), 1) << description;
}

TEST(QuirkDescribe, VersionLeavesTheFourthNumberAndSizeHintIs1024Square) {
    QuirkPluginOFX plugin;
    // Prefilled with 9s so the test can see which slots pluginVersion writes: the first three
    // become 1, 0 and 0, and the fourth keeps its 9.
    int32_t version[4] = {9, 9, 9, 9};
    plugin.pluginVersion(version);
    EXPECT_EQ((std::vector<int32_t>(version, version + 4)), (std::vector<int32_t>{1, 0, 0, 9}));
    int width = 0, height = 0;
    // The first argument is passed as null, and only the width and height outputs are checked.
    plugin.sizeHint(nullptr, &width, &height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 1024);
}

}  // namespace

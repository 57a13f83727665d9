// The flash effect's four parameters: the records it appends, and what a host
// sees of them when it describes the effect.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "effect/QuirkPlugin.h"
#include "host/ofx/OfxNames.h"
#include "host/param/Parameters.h"
#include "support/LoadedBundle.h"

namespace {

using namespace ZQ::Host::Param;
using Strings = std::vector<std::string>;

// One expected parameter record. Doubles and booleans share the numeric columns, and number()
// reads the record's values back either way.
struct RecordCase {
    const char* name;
    int32_t type;
    uint32_t code;
    double value, low, high;  // booleans: 0 and 1
    uint32_t flags;
};
// Listed in the order describeParameters appends the records. Index i matches records[i + 2] in
// the first test and script name i in the second.
const RecordCase kRecords[] = {
    {"Quirk Time", ParamTypeDouble, fourCC("SXti"), 3.0, 1.0, 100.0, ParamFlagNotAnimated},
    {"Random Quirk", ParamTypeDouble, fourCC("SXrn"), 0.0, 0.0, 100.0, ParamFlagScale},
    {"Increase Quirky", ParamTypeBoolean, fourCC("SXic"), 0, 0, 1, 0},
    {"Unmasked", ParamTypeBoolean, fourCC("SXmk"), 0, 0, 1, 0},
};

// Reads a value as a double whatever the record's type, so a boolean false compares equal to 0 and
// true to 1 in the table.
double number(const ParamRecord& r, const ParamValue& v) {
    return r.type == ParamTypeDouble ? v.getDouble() : double(v.getBool());
}

TEST(QuirkParams, FourRecordsFollowWhateverTheSetHolds) {
    Parameters params;
    // Two blank records already in the set show that the four are appended after them and that
    // nothing is replaced: 2 + 4 gives the 6 expected.
    params.records.resize(2);
    // Called on a temporary plugin that was never attached to a host.
    QuirkPluginOFX().describeParameters(params);
    ASSERT_EQ(params.records.size(), 6u);
    for (size_t i = 0; i < 4; ++i) {
        const RecordCase& c = kRecords[i];
        const ParamRecord& r = params.records[i + 2];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(r.name, c.name);
        EXPECT_EQ(r.type, c.type);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(number(r, r.defaultValue), c.value);
        // The current value starts out equal to the default.
        EXPECT_EQ(number(r, r.value), c.value);
        EXPECT_EQ(number(r, r.minimum), c.low);
        // Hard limits and display limits are the same for every one of the four.
        EXPECT_EQ(number(r, r.displayMin), c.low);
        EXPECT_EQ(number(r, r.maximum), c.high);
        EXPECT_EQ(number(r, r.displayMax), c.high);
        EXPECT_EQ(r.flags, c.flags);
        // A factor of 1, an empty int list, no options and no text: fields these two types do not
        // use are left in their empty state.
        EXPECT_EQ(r.factor, 1.0);
        EXPECT_TRUE(r.intList.empty());
        EXPECT_TRUE(r.options.empty());
        EXPECT_TRUE(r.value.text.empty());
        EXPECT_TRUE(r.defaultValue.text.empty());
    }
}

// Runs describe-in-context for the filter context through the loaded bundle, then inspects the
// parameters the host's descriptor received.
TEST(QuirkParams, HostSeesEachByScriptNameWithItsRecordNameAsLabelOnPageMain) {
    support::LoadedBundle b{"Strobix"};
    testhost::Effect& descriptor = b.host.createEffect();
    testhost::PropertySet in;
    in.setString(kOfxImageEffectPropContext, kOfxImageEffectContextFilter);
    ASSERT_EQ(testhost::callAction(b.plugin, kOfxImageEffectActionDescribeInContext, descriptor, &in), kOfxStatOK);

    testhost::ParamSet& params = descriptor.params();
    // The page parameter is defined after the four it lists as children, so Main comes last in the
    // names.
    EXPECT_EQ(params.names(), (Strings{"quirkTime", "randomQuirk", "increaseQuirky", "unmasked", "Main"}));
    EXPECT_EQ(params.types(), (Strings{kOfxParamTypeDouble, kOfxParamTypeDouble, kOfxParamTypeBoolean,
                                       kOfxParamTypeBoolean, kOfxParamTypePage}));
    EXPECT_EQ(params.param("Main")->properties().strings(kOfxParamPropPageChild),
              (Strings{"quirkTime", "randomQuirk", "increaseQuirky", "unmasked"}));

    // Kept in the same order as kRecords, so index i pairs a script name with its expected label
    // and values.
    const char* const scriptNames[] = {"quirkTime", "randomQuirk", "increaseQuirky", "unmasked"};
    for (size_t i = 0; i < 4; ++i) {
        const RecordCase& c = kRecords[i];
        SCOPED_TRACE(c.name);
        testhost::PropertySet& p = params.param(scriptNames[i])->properties();
        EXPECT_EQ(p.getString(kOfxParamPropScriptName), scriptNames[i]);
        EXPECT_EQ(p.getString(kOfxPropLabel), c.name);
        EXPECT_FALSE(p.has(kOfxParamPropHint));
        if (c.type == ParamTypeBoolean) {
            // Booleans carry their default as an int, 0 for false, and no animates property is set
            // on them.
            EXPECT_EQ(p.getInt(kOfxParamPropDefault), 0);
            EXPECT_FALSE(p.has(kOfxParamPropAnimates));
            continue;
        }
        EXPECT_EQ(p.getDouble(kOfxParamPropDefault), c.value);
        EXPECT_EQ(p.getDouble(kOfxParamPropMin), c.low);
        EXPECT_EQ(p.getDouble(kOfxParamPropMax), c.high);
        EXPECT_EQ(p.getDouble(kOfxParamPropDisplayMin), c.low);
        EXPECT_EQ(p.getDouble(kOfxParamPropDisplayMax), c.high);
    }
    testhost::PropertySet& quirkTime = params.param("quirkTime")->properties();
    // Quirk Time, whose record is flagged not animated, reaches the host as a plain double with
    // animates set explicitly to 0.
    EXPECT_EQ(quirkTime.getString(kOfxParamPropDoubleType), kOfxParamDoubleTypePlain);
    EXPECT_EQ(quirkTime.getInt(kOfxParamPropAnimates), 0);
    testhost::PropertySet& randomQuirk = params.param("randomQuirk")->properties();
    // Random Quirk, whose record carries the scale flag, reaches the host as a scale double and
    // leaves animates unset.
    EXPECT_EQ(randomQuirk.getString(kOfxParamPropDoubleType), kOfxParamDoubleTypeScale);
    EXPECT_FALSE(randomQuirk.has(kOfxParamPropAnimates));
}

}  // namespace

// Describe in context through the real entry point: the clips, every kind
// of parameter record, groups, the page, and which property failures end
// the action.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/ofx/OfxNames.h"
#include "support/LoadedBundle.h"

namespace {

using Strings = std::vector<std::string>;

// The fixture holds one loaded ParamEffect bundle and a current effect descriptor, fx. describe()
// sends describe-in-context with the given context to fx. The clip and parameter helpers look
// names up on fx and throw when one is absent, so a missing name fails the test instead of
// dereferencing null.
struct DescribeInContextTest : ::testing::Test {
    // The context travels in an input property set, and filter is the default.
    OfxStatus describe(const char* context = kOfxImageEffectContextFilter) {
        testhost::PropertySet in;
        in.setString(kOfxImageEffectPropContext, context);
        return testhost::callAction(b.plugin, kOfxImageEffectActionDescribeInContext, *fx, &in, nullptr);
    }
    // A host describes each context on a descriptor of its own.
    void freshDescriptor() { fx = &b.host.createEffect(); }
    testhost::PropertySet& hostProps() { return b.host.properties(); }
    testhost::ParamSet& params() { return fx->params(); }
    testhost::PropertySet& param(const std::string& name) {
        testhost::Param* p = params().param(name);
        if (!p) throw std::runtime_error("no parameter " + name);
        return p->properties();
    }
    testhost::PropertySet& clip(const std::string& name) {
        testhost::Clip* c = fx->clip(name);
        if (!c) throw std::runtime_error("no clip " + name);
        return c->properties();
    }
    // The property names the plug-in set, in order.
    static Strings setNames(testhost::PropertySet& set) {
        Strings names;
        // Each set call adds one log entry, so a property set several times appears several times,
        // as Tint's three defaults below show. Comparing these lists checks both which properties
        // were set and their order.
        for (const testhost::SetCall& call : set.setLog()) names.push_back(call.name);
        return names;
    }

    support::LoadedBundle b{"ParamEffect"};
    // fx is declared after b and members initialise in declaration order, so b's host exists when
    // createEffect runs.
    testhost::Effect* fx = &b.host.createEffect();
};

// In the filter context only Output and Source are defined. Each takes RGBA alone, and Source gets
// no temporal access property by default.
TEST_F(DescribeInContextTest, DefinesOutputAndSourceWithRGBAOnly) {
    ASSERT_EQ(describe(), kOfxStatOK);
    EXPECT_EQ(fx->clipNames(), (Strings{"Output", "Source"}));
    EXPECT_EQ(clip("Output").strings(kOfxImageEffectPropSupportedComponents), Strings{"OfxImageComponentRGBA"});
    EXPECT_EQ(clip("Source").strings(kOfxImageEffectPropSupportedComponents), Strings{"OfxImageComponentRGBA"});
    EXPECT_FALSE(clip("Source").has(kOfxImageEffectPropTemporalClipAccess));
}

// ClipAlpha gives alpha to Source and matte, while Output and Second input keep RGBA only.
// Temporal turns on temporal access for Source and for the extra clip matte.
TEST_F(DescribeInContextTest, AlphaAndTemporalAccessFollowTheEffect) {
    const Strings both = {"OfxImageComponentRGBA", "OfxImageComponentAlpha"};
    hostProps().setInts("StrobixTest.ClipAlpha", {0, 11});
    hostProps().setInt("StrobixTest.Temporal", 1);
    ASSERT_EQ(describe(kOfxImageEffectContextGeneral), kOfxStatOK);
    EXPECT_EQ(clip("Output").strings(kOfxImageEffectPropSupportedComponents), Strings{"OfxImageComponentRGBA"});
    EXPECT_EQ(clip("Source").strings(kOfxImageEffectPropSupportedComponents), both);
    EXPECT_EQ(clip("Source").getInt(kOfxImageEffectPropTemporalClipAccess), 1);
    // The extra clips ask by record index plus one: "matte" is record 10.
    EXPECT_EQ(clip("matte").strings(kOfxImageEffectPropSupportedComponents), both);
    EXPECT_EQ(clip("Second input").strings(kOfxImageEffectPropSupportedComponents), Strings{"OfxImageComponentRGBA"});
    EXPECT_EQ(clip("matte").getInt(kOfxImageEffectPropTemporalClipAccess), 1);

    // With Alpha set, every clip takes alpha, Output included, even though ClipAlpha is still set.
    // A fresh descriptor is used because the first describe already defined these clips.
    hostProps().setInt("StrobixTest.Alpha", 1);
    freshDescriptor();
    ASSERT_EQ(describe(kOfxImageEffectContextGeneral), kOfxStatOK);
    for (const char* name : {"Output", "Source", "matte", "Second input"})
        EXPECT_EQ(clip(name).strings(kOfxImageEffectPropSupportedComponents), both) << name;
}

// Clip records become extra clips after Output and Source only in the general context, each marked
// optional and labelled from its record. In the filter context they are dropped entirely.
TEST_F(DescribeInContextTest, ClipRecordsBecomeOptionalClipsInTheGeneralContextOnly) {
    ASSERT_EQ(describe(), kOfxStatOK);
    EXPECT_EQ(fx->clipNames(), (Strings{"Output", "Source"}));

    freshDescriptor();
    ASSERT_EQ(describe(kOfxImageEffectContextGeneral), kOfxStatOK);
    EXPECT_EQ(fx->clipNames(), (Strings{"Output", "Source", "matte", "Second input"}));
    EXPECT_EQ(clip("matte").getString(kOfxPropLabel), "Matte input");
    // Its code's row lies after the table's end, so the record names itself.
    EXPECT_EQ(clip("Second input").getString(kOfxPropLabel), "Second input");
    EXPECT_EQ(clip("matte").getInt(kOfxImageClipPropOptional), 1);
    EXPECT_EQ(clip("Second input").getInt(kOfxImageClipPropOptional), 1);
    // Clip records are never parameters.
    EXPECT_EQ(params().param("matte"), nullptr);
}

// Parameters are defined in record order, with groups where they appear and the page last. Each
// case lists the set calls on one parameter in order. Properties such as parent, enabled, undo,
// secret, animates, may-write, evaluate-on-change and persistence appear only on the records that
// carry them.
TEST_F(DescribeInContextTest, DefinesEveryRecordWithItsPropertiesInOrder) {
    ASSERT_EQ(describe(), kOfxStatOK);
    EXPECT_EQ(params().names(),
              (Strings{"count", "look", "gain", "Invert", "mode", "caption", "Note", "Tint", "Centre", "Reset", "Empty",
                       "Main"}));
    EXPECT_EQ(params().types(),
              (Strings{"OfxParamTypeInteger", "OfxParamTypeGroup", "OfxParamTypeDouble", "OfxParamTypeBoolean",
                       "OfxParamTypeChoice", "OfxParamTypeString", "OfxParamTypeString", "OfxParamTypeRGB",
                       "OfxParamTypeDouble2D", "OfxParamTypePushButton", "OfxParamTypeGroup", "OfxParamTypePage"}));

    struct Case {
        const char* name;
        Strings properties;  // as set, in order
    };
    const Case cases[] = {
        {"count",
         {"OfxParamPropDefault", "OfxParamPropMin", "OfxParamPropMax", "OfxParamPropDisplayMin",
          "OfxParamPropDisplayMax", "OfxParamPropHint", "OfxParamPropScriptName", "OfxPropLabel",
          "OfxParamPropEnabled", "OfxParamPropCanUndo"}},
        {"look", {"OfxParamPropGroupOpen", "OfxParamPropScriptName", "OfxPropLabel"}},
        {"gain",
         {"OfxParamPropDoubleType", "OfxParamPropDefault", "OfxParamPropMin", "OfxParamPropMax",
          "OfxParamPropDisplayMin", "OfxParamPropDisplayMax", "OfxParamPropDigits", "OfxParamPropScriptName",
          "OfxPropLabel", "OfxParamPropParent"}},
        {"Invert",
         {"OfxParamPropDefault", "OfxParamPropScriptName", "OfxPropLabel", "OfxParamPropSecret",
          "OfxParamPropAnimates", "OfxParamPropParent"}},
        {"mode",
         {"OfxParamPropDefault", "OfxParamPropChoiceOption", "OfxParamPropScriptName", "OfxPropLabel",
          "OfxParamPropPluginMayWrite", "OfxParamPropParent"}},
        {"caption",
         {"OfxParamPropDefault", "OfxParamPropStringMode", "OfxParamPropHint", "OfxParamPropScriptName",
          "OfxPropLabel", "OfxParamPropEvaluateOnChange", "OfxParamPropPersistant"}},
        {"Note", {"OfxParamPropDefault", "OfxParamPropStringMode", "OfxParamPropScriptName", "OfxPropLabel"}},
        {"Tint",
         {"OfxParamPropDefault", "OfxParamPropDefault", "OfxParamPropDefault", "OfxParamPropScriptName",
          "OfxPropLabel", "OfxParamPropPluginMayWrite"}},
        {"Centre",
         {"OfxParamPropDoubleType", "OfxParamPropDefault", "OfxParamPropDefault", "OfxParamPropScriptName",
          "OfxPropLabel"}},
        {"Reset", {"OfxParamPropScriptName", "OfxPropLabel"}},
        {"Empty", {"OfxParamPropGroupOpen", "OfxParamPropScriptName", "OfxPropLabel"}},
        {"Main", {"OfxParamPropPageChild"}},
    };
    // Comparing whole lists catches missing, extra and reordered set calls alike.
    for (const Case& c : cases) EXPECT_EQ(setNames(param(c.name)), c.properties) << c.name;

    EXPECT_EQ(param("count").ints(kOfxParamPropDefault), std::vector<int>{3});
    EXPECT_EQ(param("count").getInt(kOfxParamPropMin), 0);
    EXPECT_EQ(param("count").getInt(kOfxParamPropMax), 10);
    EXPECT_EQ(param("count").getInt(kOfxParamPropDisplayMin), 1);
    EXPECT_EQ(param("count").getInt(kOfxParamPropDisplayMax), 5);
    EXPECT_EQ(param("count").getString(kOfxParamPropHint), "How many");
    EXPECT_EQ(param("count").getString(kOfxParamPropScriptName), "count");
    EXPECT_EQ(param("count").getString(kOfxPropLabel), "Count label");
    // count is the only parameter here to carry Enabled and CanUndo, and both are sent as 0.
    EXPECT_EQ(param("count").getInt(kOfxParamPropEnabled), 0);
    EXPECT_EQ(param("count").getInt(kOfxParamPropCanUndo), 0);

    // Both groups send GroupOpen first: look is sent open (1) and Empty closed (0).
    EXPECT_EQ(param("look").getInt(kOfxParamPropGroupOpen), 1);
    EXPECT_EQ(param("look").getString(kOfxPropLabel), "Look");
    EXPECT_EQ(param("Empty").getInt(kOfxParamPropGroupOpen), 0);

    EXPECT_EQ(param("gain").getString(kOfxParamPropDoubleType), "OfxParamDoubleTypeScale");
    EXPECT_EQ(param("gain").doubles(kOfxParamPropDefault), std::vector<double>{0.5});
    EXPECT_EQ(param("gain").getDouble(kOfxParamPropMax), 2.0);
    EXPECT_EQ(param("gain").getDouble(kOfxParamPropDisplayMax), 1.0);
    EXPECT_EQ(param("gain").getInt(kOfxParamPropDigits), 2);
    EXPECT_EQ(param("gain").getString(kOfxPropLabel), "Gain");
    // The parent is the group's script name "look", not its label "Look".
    EXPECT_EQ(param("gain").getString(kOfxParamPropParent), "look");

    EXPECT_EQ(param("Invert").ints(kOfxParamPropDefault), std::vector<int>{1});
    EXPECT_EQ(param("Invert").getInt(kOfxParamPropSecret), 1);
    EXPECT_EQ(param("Invert").getInt(kOfxParamPropAnimates), 0);

    // A choice default is an option index, so 1 selects "Screen" from the three options below.
    EXPECT_EQ(param("mode").getInt(kOfxParamPropDefault), 1);
    EXPECT_EQ(param("mode").strings(kOfxParamPropChoiceOption), (Strings{"Add", "Screen", "Multiply"}));
    EXPECT_EQ(param("mode").getInt(kOfxParamPropPluginMayWrite), 1);

    EXPECT_EQ(param("caption").getString(kOfxParamPropDefault), "say \"hi\"");
    EXPECT_EQ(param("caption").getString(kOfxParamPropStringMode), "OfxParamStringIsSingleLine");
    EXPECT_EQ(param("caption").getString(kOfxParamPropHint), "Shown under the picture");
    EXPECT_EQ(param("caption").getString(kOfxPropLabel), "Caption label");
    // caption comes after the grouped parameters yet has no parent, so group membership is not
    // simply position after a group.
    EXPECT_FALSE(param("caption").has(kOfxParamPropParent));
    EXPECT_EQ(param("Note").getString(kOfxParamPropDefault), "n");

    // Tint's three components come from three separate default set calls, matching the three
    // entries in its log.
    EXPECT_EQ(param("Tint").doubles(kOfxParamPropDefault), (std::vector<double>{1.0, 0.5, 0.25}));
    EXPECT_EQ(param("Centre").getString(kOfxParamPropDoubleType), "OfxParamDoubleTypeNormalisedXYAbsolute");
    EXPECT_EQ(param("Centre").doubles(kOfxParamPropDefault), (std::vector<double>{0.0, 0.0}));

    // Groups are not page children; everything else is, in record order.
    EXPECT_EQ(param("Main").strings(kOfxParamPropPageChild),
              (Strings{"count", "gain", "Invert", "mode", "caption", "Note", "Tint", "Centre", "Reset"}));
}

// When the host reports a row/column count, groups are left out entirely and their members lose
// their parent. A parameter with a row/column label uses it. The page children are the same as
// with groups.
TEST_F(DescribeInContextTest, RowColumnHostsGetNoGroupsAndTheirOwnLabels) {
    hostProps().setInt(kOfxParamHostPropPageRowColumnCount, 2);
    ASSERT_EQ(describe(), kOfxStatOK);
    EXPECT_EQ(params().names(),
              (Strings{"count", "gain", "Invert", "mode", "caption", "Note", "Tint", "Centre", "Reset", "Main"}));
    EXPECT_EQ(param("count").getString(kOfxPropLabel), "Cnt");
    EXPECT_EQ(param("gain").getString(kOfxPropLabel), "Gain (rc)");
    // No row/column label: the ordinary one.
    EXPECT_EQ(param("caption").getString(kOfxPropLabel), "Caption label");
    EXPECT_FALSE(param("gain").has(kOfxParamPropParent));
    EXPECT_EQ(param("Main").strings(kOfxParamPropPageChild),
              (Strings{"count", "gain", "Invert", "mode", "caption", "Note", "Tint", "Centre", "Reset"}));
}

TEST_F(DescribeInContextTest, SkipsRecordsTheEffectHides) {
    // Hiding a group hides only the group. Its members are still defined without a parent, and the
    // hidden gain drops out of the page children.
    hostProps().setStrings("StrobixTest.Hidden", {"Gain", "Look"});
    ASSERT_EQ(describe(), kOfxStatOK);
    EXPECT_EQ(params().param("gain"), nullptr);
    EXPECT_EQ(params().param("look"), nullptr);
    // With its group hidden, a member has no parent.
    EXPECT_FALSE(param("Invert").has(kOfxParamPropParent));
    EXPECT_EQ(param("Main").strings(kOfxParamPropPageChild),
              (Strings{"count", "Invert", "mode", "caption", "Note", "Tint", "Centre", "Reset"}));
}

// Under the "doubles" records, each case below is one double whose type follows the first flag
// that holds. Only X, Y, XYAbs and XYRel also send a default coordinate system: canonical for X
// and Y, normalised for XYAbs and XYRel.
TEST_F(DescribeInContextTest, DoubleTypesFollowTheFirstFlagThatHolds) {
    hostProps().setString("StrobixTest.Records", "doubles");
    ASSERT_EQ(describe(), kOfxStatOK);
    struct Case {
        const char* name;
        const char* type;
        const char* coordinates;  // null: not set
    };
    const Case cases[] = {
        {"Plain", "OfxParamDoubleTypePlain", nullptr},
        {"Angle", "OfxParamDoubleTypeAngle", nullptr},
        {"Scale", "OfxParamDoubleTypeScale", nullptr},
        {"Time", "OfxParamDoubleTypeTime", nullptr},
        {"AbsTime", "OfxParamDoubleTypeAbsoluteTime", nullptr},
        {"X", "OfxParamDoubleTypeX", "OfxParamCoordinatesCanonical"},
        {"Y", "OfxParamDoubleTypeY", "OfxParamCoordinatesCanonical"},
        {"NormAbs", "OfxParamDoubleTypeNormalisedXYAbsolute", nullptr},
        {"Norm", "OfxParamDoubleTypeNormalisedXY", nullptr},
        {"XYAbs", "OfxParamDoubleTypeXYAbsolute", "OfxParamCoordinatesNormalised"},
        {"XYRel", "OfxParamDoubleTypeXY", "OfxParamCoordinatesNormalised"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(param(c.name).getString(kOfxParamPropDoubleType), c.type) << c.name;
        if (c.coordinates)
            EXPECT_EQ(param(c.name).getString(kOfxParamPropDefaultCoordinateSystem), c.coordinates) << c.name;
        else
            EXPECT_FALSE(param(c.name).has(kOfxParamPropDefaultCoordinateSystem)) << c.name;
    }
    // A 2D default is always the origin.
    EXPECT_EQ(param("XYRel").doubles(kOfxParamPropDefault), (std::vector<double>{0.0, 0.0}));
}

// Each case arms one setter for one property with kOfxStatErrFormat and expects either that status
// or OK back from describe.
TEST_F(DescribeInContextTest, PropertyFailuresEndTheActionOnlyUntilTheFirstCommonProperties) {
    struct Case {
        const char* what;
        const char* records;
        Strings hidden;
        const char* function;
        const char* property;
        const char* context;
        OfxStatus expected;
    };
    const OfxStatus bad = kOfxStatErrFormat;
    const char* filter = kOfxImageEffectContextFilter;
    const char* general = kOfxImageEffectContextGeneral;
    // Every clip property failure is fatal. For the default records, the first parameter's range
    // is fatal, but its script name and label, a later parameter's type and the page children are
    // not. With no records, the page children become fatal. Among the doubles, the first double's
    // type and range are fatal. With the earlier types hidden, the X double's type is fatal while
    // a range set after it is not.
    const Case cases[] = {
        {"clip components", "", {}, "propSetString", "OfxImageEffectPropSupportedComponents", filter, bad},
        {"extra clip label", "", {}, "propSetString", "OfxPropLabel", general, bad},
        {"extra clip optional", "", {}, "propSetInt", "OfxImageClipPropOptional", general, bad},
        {"first parameter's range", "", {}, "propSetInt", "OfxParamPropMax", filter, bad},
        {"first parameter's script name", "", {}, "propSetString", "OfxParamPropScriptName", filter, kOfxStatOK},
        {"first parameter's label", "", {}, "propSetString", "OfxPropLabel", filter, kOfxStatOK},
        {"second parameter's double type", "", {}, "propSetString", "OfxParamPropDoubleType", filter, kOfxStatOK},
        {"page children", "", {}, "propSetStringN", "OfxParamPropPageChild", filter, kOfxStatOK},
        {"page children, no parameters", "none", {}, "propSetStringN", "OfxParamPropPageChild", filter, bad},
        {"first double's type", "doubles", {}, "propSetString", "OfxParamPropDoubleType", filter, bad},
        {"first double's range", "doubles", {}, "propSetDouble", "OfxParamPropMin", filter, bad},
        {"X double's type", "doubles", {"Plain", "Angle", "Scale", "Time", "AbsTime"}, "propSetString",
         "OfxParamPropDoubleType", filter, bad},
        {"range after an X double's type", "doubles", {"Plain", "Angle", "Scale", "Time", "AbsTime"},
         "propSetDouble", "OfxParamPropMin", filter, kOfxStatOK},
    };
    // Host properties persist across iterations, so each case clears failures, takes a fresh
    // descriptor and resets Records and Hidden. Hidden is erased and then set only when the case
    // lists names.
    for (const Case& c : cases) {
        b.host.failures().clear();
        freshDescriptor();
        hostProps().setString("StrobixTest.Records", c.records);
        hostProps().erase("StrobixTest.Hidden");
        if (!c.hidden.empty()) hostProps().setStrings("StrobixTest.Hidden", c.hidden);
        b.host.failures().inject(c.function, bad, 1, c.property);
        EXPECT_EQ(describe(c.context), c.expected) << c.what;
        // A fired injection shows the targeted call was made and refused. Without this check, the
        // expected status could also come from the property never being set.
        EXPECT_GE(b.host.failures().failed(c.function), 1u) << c.what;
    }
}

TEST_F(DescribeInContextTest, DefinitionFailuresAreIgnored) {
    // A parameter the host refused has no properties and is no page child.
    testhost::Param& taken = params().define("OfxParamTypeDouble", "gain");
    ASSERT_EQ(describe(), kOfxStatOK);
    EXPECT_TRUE(taken.properties().setLog().empty());
    EXPECT_EQ(param("Main").strings(kOfxParamPropPageChild),
              (Strings{"count", "Invert", "mode", "caption", "Note", "Tint", "Centre", "Reset"}));
}

// In both contexts describe still succeeds after a refused definition call. A failed clipDefine
// leaves the parameters defined, a failed paramDefine or getParamSet leaves none, and a failed
// getParamSet means paramDefine is never called.
TEST_F(DescribeInContextTest, RefusedDefinitionsAreSkippedNotDescribedThroughNullHandles) {
    // Before, the properties went to a null handle, and the host's
    // kOfxStatErrBadHandle ended the action.
    const struct { const char* function; OfxStatus status; bool params; } cases[] = {
        {"clipDefine", kOfxStatErrUnknown, true},
        {"paramDefine", kOfxStatErrExists, false},
        {"getParamSet", kOfxStatErrBadHandle, false},
    };
    for (const char* context : {kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral})
        for (const auto& c : cases) {
            // The nested loops share the same assertions, so the trace tags each failure with the
            // function and the context.
            SCOPED_TRACE(std::string(c.function) + " in " + context);
            b.host.failures().clear();
            freshDescriptor();
            b.host.failures().inject(c.function, c.status);
            EXPECT_EQ(describe(context), kOfxStatOK);
            EXPECT_GE(b.host.failures().failed(c.function), 1u);
            EXPECT_EQ(params().names().empty(), !c.params);
            if (std::string(c.function) == "getParamSet") {
                EXPECT_EQ(b.host.failures().calls("paramDefine"), 0u);
            }
        }
}

// The "throw" records make the effect fail during describe. The action returns a non-OK status and
// leaves no parameter defined.
TEST_F(DescribeInContextTest, AFailingEffectEndsTheAction) {
    hostProps().setString("StrobixTest.Records", "throw");
    EXPECT_NE(describe(), kOfxStatOK);
    EXPECT_EQ(params().names(), Strings{});
}

}  // namespace

/*
 * Tests the parameter suite against the ParamSet of a filter-context effect. The suite is checked
 * for definition, handle lookup, values passed through C varargs, defaults, keyframes, lifetime of
 * returned strings, bad handles and injected failures. spread and gather build each vararg call
 * with the C type and argument count a plug-in would use for the parameter type. A host that reads
 * or writes the wrong width therefore shows wrong values or damaged guard slots. The host side is
 * read and set directly through Param and ParamSet to compare with what the suite reports, and
 * marker's address stands for handles the host never made.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/ofx/OfxNames.h"
#include "host/ofx/OfxSuites.h"
#include "tests/testhost/Fetch.h"
#include "tools/testhost/Status.h"

using testhost::Param;
using testhost::TestHost;

namespace {

// type is the parameter type name, count is 1 to 4 components, and integral picks int over double
// for the varargs.
struct NumberType {
    const char* type;
    int count;
    bool integral;
};

// Literals where host/ofx/OfxNames.h has no constant.
const NumberType kNumberTypes[] = {
    {kOfxParamTypeInteger, 1, true},     {kOfxParamTypeDouble, 1, false},
    {kOfxParamTypeBoolean, 1, true},     {kOfxParamTypeChoice, 1, true},
    {"OfxParamTypeRGBA", 4, false},      {kOfxParamTypeRGB, 3, false},
    {kOfxParamTypeDouble2D, 2, false},   {"OfxParamTypeInteger2D", 2, true},
    {"OfxParamTypeDouble3D", 3, false},  {"OfxParamTypeInteger3D", 3, true},
};

// Passes one vararg per component, of the type's C type, as a plug-in does.
template <class Call>
OfxStatus spread(const NumberType& t, const std::vector<double>& v, Call call) {
    // The zero argument only fixes T as int or double. Any count above three falls to the
    // four-argument call, so RGB sends three doubles and Integer2D sends two ints.
    auto as = [&](auto zero) {
        using T = decltype(zero);
        switch (t.count) {
        case 1: return call(T(v[0]));
        case 2: return call(T(v[0]), T(v[1]));
        case 3: return call(T(v[0]), T(v[1]), T(v[2]));
        default: return call(T(v[0]), T(v[1]), T(v[2]), T(v[3]));
        }
    };
    // Both branches return OfxStatus, so the two instantiations of the lambda agree on type.
    return t.integral ? as(0) : as(0.0);
}

// Passes one out-pointer per component; a guard after each shows a double
// written through an int*.
template <class Call>
std::vector<double> gather(const NumberType& t, OfxStatus& status, Call call) {
    // Component k goes to s[2k] and s[2k+1] stays a guard. On a platform with 4-byte ints, an
    // 8-byte double written through an int* spills into the guard and fails the check.
    auto as = [&](auto zero) {
        using T = decltype(zero);
        const T guard = T(-77);
        T s[8];
        for (T& slot : s) slot = guard;
        switch (t.count) {
        case 1: status = call(&s[0]); break;
        case 2: status = call(&s[0], &s[2]); break;
        case 3: status = call(&s[0], &s[2], &s[4]); break;
        default: status = call(&s[0], &s[2], &s[4], &s[6]); break;
        }
        std::vector<double> got;
        for (int k = 0; k < t.count; ++k) {
            // Casting to double lets both the int and double branches return the same vector type.
            got.push_back(static_cast<double>(s[2 * k]));
            EXPECT_EQ(s[2 * k + 1], guard) << "written past component " << k;
        }
        return got;
    };
    return t.integral ? as(0) : as(0.0);
}

// The argument is taken by copy and trimmed to the type's count, so Double2D keeps the first two
// values; a shorter input would be padded with zeros.
std::vector<double> firstOf(const NumberType& t, std::vector<double> v) {
    v.resize(static_cast<size_t>(t.count));
    return v;
}

class ParameterSuite : public ::testing::Test {
protected:
    // These are expectations, not assertions, so a failed define returns a null handle and the
    // test carries on.
    OfxParamHandle define(const char* type, const char* name) {
        OfxParamHandle h = nullptr;
        EXPECT_EQ(ps.paramDefine(set, type, name, nullptr), kOfxStatOK) << name;
        EXPECT_EQ(ps.paramGetHandle(set, name, &h, nullptr), kOfxStatOK) << name;
        return h;
    }
    std::vector<double> get(const NumberType& t, OfxParamHandle h) {
        // The status starts as a failure so that a call that never runs cannot pass; statusName
        // makes mismatches readable.
        OfxStatus status = kOfxStatFailed;
        std::vector<double> got = gather(t, status, [&](auto... out) { return ps.paramGetValue(h, out...); });
        EXPECT_EQ(testhost::statusName(status), "kOfxStatOK");
        return got;
    }

    TestHost host;
    const OfxParameterSuiteV1& ps = fetch<OfxParameterSuiteV1>(host, kOfxParameterSuite);
    // effect, params and set each depend on the member above them, so this declaration order must
    // be kept.
    testhost::Effect& effect = host.createEffect(kOfxImageEffectContextFilter);
    testhost::ParamSet& params = effect.params();
    OfxParamSetHandle set = params.handle();
    int marker = 0;  // its address stands for handles nobody made
};

TEST_F(ParameterSuite, DefinesEachNameOnceAndNeverWritesPropertiesOnFailure) {
    OfxPropertySetHandle props = nullptr;
    ASSERT_EQ(ps.paramDefine(set, kOfxParamTypeDouble, "gain", &props), kOfxStatOK);
    Param* gain = params.param("gain");
    ASSERT_NE(gain, nullptr);
    // The property-set handle written by paramDefine is the new parameter's own set.
    EXPECT_EQ(props, gain->properties().handle());
    EXPECT_EQ(gain->properties().getString("OfxParamPropType"), kOfxParamTypeDouble);
    EXPECT_EQ(gain->properties().getString(kOfxPropName), "gain");
    // With no script name given, the script name is set to the parameter name.
    EXPECT_EQ(gain->properties().getString(kOfxParamPropScriptName), "gain");
    ASSERT_EQ(ps.paramDefine(set, kOfxParamTypeBoolean, "flip", nullptr), kOfxStatOK);

    struct Case {
        const char* what;
        OfxParamSetHandle set;
        const char* type;
        const char* name;
        OfxStatus expected;
    };
    const Case cases[] = {
        {"a taken name", set, kOfxParamTypeDouble, "gain", kOfxStatErrExists},
        {"a taken name with another type", set, kOfxParamTypeInteger, "gain", kOfxStatErrExists},
        {"an unknown type", set, "OfxParamTypeBogus", "other", kOfxStatErrUnknown},
        {"a null type", set, nullptr, "other", kOfxStatErrValue},
        {"a null name", set, kOfxParamTypeDouble, nullptr, kOfxStatErrValue},
        {"a handle that is no set", reinterpret_cast<OfxParamSetHandle>(&marker), kOfxParamTypeDouble,
         "other", kOfxStatErrBadHandle},
        {"a null set", nullptr, kOfxParamTypeDouble, "other", kOfxStatErrBadHandle},
    };
    const auto untouched = reinterpret_cast<OfxPropertySetHandle>(&marker);
    for (const Case& c : cases) {
        // props is reset each round so that one case writing it cannot hide a write by the next.
        props = untouched;
        EXPECT_EQ(testhost::statusName(ps.paramDefine(c.set, c.type, c.name, &props)),
                  testhost::statusName(c.expected))
            << c.what;
        EXPECT_EQ(props, untouched) << c.what;
    }
    // Only the two good definitions exist, in the order they were made; none of the failing cases
    // added a name.
    EXPECT_EQ(params.names(), (std::vector<std::string>{"gain", "flip"}));
    EXPECT_EQ(params.types(), (std::vector<std::string>{kOfxParamTypeDouble, kOfxParamTypeBoolean}));
    // The host-side define reports the same duplicate-name and unknown-type mistakes by throwing
    // instead of returning a status.
    EXPECT_THROW(params.define(kOfxParamTypeDouble, "gain"), std::invalid_argument);
    EXPECT_THROW(params.define("OfxParamTypeBogus", "other"), std::invalid_argument);
}

TEST_F(ParameterSuite, LooksUpHandlesAndLeavesOutArgumentsAloneForAMissingName) {
    Param& gain = params.define(kOfxParamTypeDouble, "gain");
    OfxParamHandle h = nullptr;
    OfxPropertySetHandle props = nullptr;
    ASSERT_EQ(ps.paramGetHandle(set, "gain", &h, &props), kOfxStatOK);
    EXPECT_EQ(h, gain.handle());
    EXPECT_EQ(props, gain.properties().handle());
    // A null property-set pointer is accepted when only the handle is wanted.
    EXPECT_EQ(ps.paramGetHandle(set, "gain", &h, nullptr), kOfxStatOK);
    OfxPropertySetHandle viaParam = nullptr;
    ASSERT_EQ(ps.paramGetPropertySet(h, &viaParam), kOfxStatOK);
    EXPECT_EQ(viaParam, props);
    OfxPropertySetHandle setProps = nullptr;
    ASSERT_EQ(ps.paramSetGetPropertySet(set, &setProps), kOfxStatOK);
    EXPECT_EQ(setProps, params.properties().handle());

    const auto untouchedParam = reinterpret_cast<OfxParamHandle>(&marker);
    const auto untouchedProps = reinterpret_cast<OfxPropertySetHandle>(&marker);
    h = untouchedParam;
    props = untouchedProps;
    // An unknown name writes neither out-argument.
    EXPECT_EQ(ps.paramGetHandle(set, "missing", &h, &props), kOfxStatErrUnknown);
    EXPECT_EQ(h, untouchedParam);
    EXPECT_EQ(props, untouchedProps);
    // Edit begin and end return OK on a valid set.
    EXPECT_EQ(ps.paramEditBegin(set, "an edit"), kOfxStatOK);
    EXPECT_EQ(ps.paramEditEnd(set), kOfxStatOK);
}

TEST_F(ParameterSuite, NumbersTravelAsEachTypesCTypes) {
    for (const NumberType& t : kNumberTypes) {
        SCOPED_TRACE(t.type);
        OfxParamHandle h = define(t.type, t.type);
        Param* param = Param::fromHandle(h);
        ASSERT_NE(param, nullptr);
        const std::vector<double> sent =
            firstOf(t, t.integral ? std::vector<double>{3, -2, 7, 1} : std::vector<double>{0.25, -1.5, 2.75, 1});
        ASSERT_EQ(spread(t, sent, [&](auto... v) { return ps.paramSetValue(h, v...); }), kOfxStatOK);
        // The plug-in's values land in the host's numbers() unchanged, including 3 for a Boolean.
        EXPECT_EQ(param->numbers(), sent);
        EXPECT_EQ(get(t, h), sent);

        // Host-set values trimmed per type, e.g. {1} for Integer and {1, 0, 123456} for Integer3D,
        // must read back through the suite.
        const std::vector<double> hostSet = firstOf(t, {1, 0, 123456, -9});
        param->setNumbers(hostSet);
        EXPECT_EQ(get(t, h), hostSet);
    }
}

TEST_F(ParameterSuite, TextsTravelAsCStrings) {
    for (const char* type : {kOfxParamTypeString, "OfxParamTypeCustom"}) {
        SCOPED_TRACE(type);
        OfxParamHandle h = define(type, type);
        ASSERT_EQ(ps.paramSetValue(h, "sent by the plug-in"), kOfxStatOK);
        // The plug-in's const char* is stored as the host text for both the String and Custom
        // types.
        EXPECT_EQ(Param::fromHandle(h)->text(), "sent by the plug-in");
        Param::fromHandle(h)->setText("set by the test");
        char* got = nullptr;
        ASSERT_EQ(ps.paramGetValue(h, &got), kOfxStatOK);
        EXPECT_STREQ(got, "set by the test");
    }
}

TEST_F(ParameterSuite, TheDefaultPropertyIsTheValueUntilOneIsSet) {
    // These picks rely on kNumberTypes' order: index 0 is Integer, 4 is RGBA and 6 is Double2D.
    const NumberType& integer = kNumberTypes[0];
    const NumberType& rgba = kNumberTypes[4];
    const NumberType& double2D = kNumberTypes[6];

    OfxParamHandle size = define(double2D.type, "size");
    Param::fromHandle(size)->properties().setDoubles(kOfxParamPropDefault, {1.5, -2});
    EXPECT_EQ(get(double2D, size), (std::vector<double>{1.5, -2}));

    OfxParamHandle count = define(integer.type, "count");
    EXPECT_EQ(get(integer, count), std::vector<double>{0}) << "no default";
    Param::fromHandle(count)->properties().setInt(kOfxParamPropDefault, 4);
    EXPECT_EQ(get(integer, count), std::vector<double>{4});
    ASSERT_EQ(ps.paramSetValue(count, 6), kOfxStatOK);
    Param::fromHandle(count)->properties().setInt(kOfxParamPropDefault, 5);
    // Once a value is set, later changes to the default no longer show through.
    EXPECT_EQ(get(integer, count), std::vector<double>{6}) << "a set value outlives the default";

    OfxParamHandle tint = define(rgba.type, "tint");
    Param::fromHandle(tint)->properties().setDoubles(kOfxParamPropDefault, {0.5, 0.25, 1});
    EXPECT_EQ(Param::fromHandle(tint)->numbers(), (std::vector<double>{0.5, 0.25, 1}));
    // numbers() holds only the three given defaults, while a read through the suite fills the
    // missing fourth component with 0.
    EXPECT_EQ(get(rgba, tint), (std::vector<double>{0.5, 0.25, 1, 0})) << "a short default reads zeros";

    OfxParamHandle label = define(kOfxParamTypeString, "label");
    // String parameters also read their default property until a value is set.
    Param::fromHandle(label)->properties().setString(kOfxParamPropDefault, "untitled");
    char* text = nullptr;
    ASSERT_EQ(ps.paramGetValue(label, &text), kOfxStatOK);
    EXPECT_STREQ(text, "untitled");
}

TEST_F(ParameterSuite, AKeyAnswersOnlyAtItsOwnTime) {
    OfxParamHandle h = define(kOfxParamTypeDouble, "gain");
    ASSERT_EQ(ps.paramSetValue(h, 1.0), kOfxStatOK);
    ASSERT_EQ(ps.paramSetValueAtTime(h, 10.0, 3.0), kOfxStatOK);
    // The keys are set out of order to show that keyTimes comes back sorted.
    ASSERT_EQ(ps.paramSetValueAtTime(h, 4.0, 2.0), kOfxStatOK);
    // A NaN time is rejected rather than stored as a key.
    EXPECT_EQ(ps.paramSetValueAtTime(h, std::nan(""), 9.0), kOfxStatErrValue);

    auto at = [&](double time) {
        double v = -1;
        EXPECT_EQ(ps.paramGetValueAtTime(h, time, &v), kOfxStatOK);
        return v;
    };
    EXPECT_EQ(at(10), 3);
    EXPECT_EQ(at(4), 2);
    // Times that are not keys read the non-animated value of 1, not an interpolation between keys.
    EXPECT_EQ(at(5), 1) << "between keys: the current value";
    EXPECT_EQ(at(std::nan("")), 1);
    double now = -1;
    ASSERT_EQ(ps.paramGetValue(h, &now), kOfxStatOK);
    EXPECT_EQ(now, 1);
    EXPECT_EQ(Param::fromHandle(h)->keyTimes(), (std::vector<double>{4, 10}));

    unsigned keys = 0;
    ASSERT_EQ(ps.paramGetNumKeys(h, &keys), kOfxStatOK);
    EXPECT_EQ(keys, 2u);
    OfxTime time = -1;
    ASSERT_EQ(ps.paramGetKeyTime(h, 1, &time), kOfxStatOK);
    EXPECT_EQ(time, 10);
    // Index 2 is past the last of the two keys.
    EXPECT_EQ(ps.paramGetKeyTime(h, 2, &time), kOfxStatErrBadIndex);

    struct Case {
        double time;
        int direction;
        OfxStatus expected;
        int index;
    };
    // Direction 0 needs an exact key. Direction -1 looks for the nearest key strictly before the
    // time and 1 strictly after it, so 4 backwards and 10 forwards find nothing. Each failure must
    // leave index at -1.
    const Case cases[] = {
        {10, 0, kOfxStatOK, 1},     {5, 0, kOfxStatFailed, -1}, {5, -1, kOfxStatOK, 0},
        {5, 1, kOfxStatOK, 1},      {4, -1, kOfxStatFailed, -1}, {10, 1, kOfxStatFailed, -1},
        {11, -1, kOfxStatOK, 1},    {std::nan(""), 0, kOfxStatFailed, -1},
    };
    for (const Case& c : cases) {
        int index = -1;
        EXPECT_EQ(testhost::statusName(ps.paramGetKeyIndex(h, c.time, c.direction, &index)),
                  testhost::statusName(c.expected))
            << c.time << " " << c.direction;
        EXPECT_EQ(index, c.index) << c.time << " " << c.direction;
    }

    EXPECT_EQ(ps.paramDeleteKey(h, 4), kOfxStatOK);
    // Deleting a time that is no longer a key is a bad index.
    EXPECT_EQ(ps.paramDeleteKey(h, 4), kOfxStatErrBadIndex);
    EXPECT_EQ(at(4), 1);
    EXPECT_EQ(ps.paramDeleteAllKeys(h), kOfxStatOK);
    ASSERT_EQ(ps.paramGetNumKeys(h, &keys), kOfxStatOK);
    EXPECT_EQ(keys, 0u);
    // After all keys are gone, every time reads the non-animated value.
    EXPECT_EQ(at(10), 1);
}

TEST_F(ParameterSuite, AStringPointerStaysValidUntilTheValueItShowsChanges) {
    // Both the default and the key text are longer than a typical small-string buffer, so pointer
    // stability is tested on heap-held text.
    const std::string byDefault = "a default long enough to live on the heap";
    Param& label = params.define(kOfxParamTypeString, "label");
    label.properties().setString(kOfxParamPropDefault, byDefault);
    OfxParamHandle h = label.handle();
    char* first = nullptr;
    ASSERT_EQ(ps.paramGetValue(h, &first), kOfxStatOK);

    ASSERT_EQ(ps.paramSetValueAtTime(h, 3.0, "a key at 3, long enough to live on the heap"), kOfxStatOK);
    char* keyed = nullptr;
    ASSERT_EQ(ps.paramGetValueAtTime(h, 3.0, &keyed), kOfxStatOK);
    // Eight more definitions grow the set and a second key is added. If the shown strings lived in
    // storage that moved, the pointers checked next would go stale.
    for (int i = 0; i < 8; ++i) params.define(kOfxParamTypeString, "more" + std::to_string(i));
    ASSERT_EQ(ps.paramSetValueAtTime(h, 5.0, "a key at 5"), kOfxStatOK);
    char* again = nullptr;
    ASSERT_EQ(ps.paramGetValue(h, &again), kOfxStatOK);
    // While the current value is unchanged, each read returns the same pointer.
    EXPECT_EQ(again, first);
    EXPECT_EQ(first, byDefault);
    EXPECT_STREQ(keyed, "a key at 3, long enough to live on the heap");

    ASSERT_EQ(ps.paramSetValue(h, "now set by the plug-in"), kOfxStatOK);
    ASSERT_EQ(ps.paramGetValue(h, &again), kOfxStatOK);
    // A new plug-in value changes the current text but leaves the keyed pointer from before
    // showing its own key.
    EXPECT_STREQ(again, "now set by the plug-in");
    EXPECT_STREQ(keyed, "a key at 3, long enough to live on the heap");
}

TEST_F(ParameterSuite, BadHandlesAndBadArgumentsLeaveTheVarargsAlone) {
    OfxParamHandle gain = define(kOfxParamTypeDouble, "gain");
    OfxParamHandle tint = define("OfxParamTypeRGBA", "tint");
    OfxParamHandle label = define(kOfxParamTypeString, "label");
    OfxParamHandle group = define(kOfxParamTypeGroup, "group");
    OfxParamHandle page = define(kOfxParamTypePage, "page");
    OfxParamHandle button = define(kOfxParamTypePushButton, "button");
    OfxParamHandle dead = nullptr;
    {
        testhost::ParamSet gone;
        dead = gone.define(kOfxParamTypeDouble, "gone").handle();
    }
    const auto foreign = reinterpret_cast<OfxParamHandle>(&marker);

    double d = -1, r = -1, g = -1, a = -1;
    unsigned u = 99;
    char* s = reinterpret_cast<char*>(&marker);
    // Each case is a deferred call so that all of them run against the same untouched
    // out-variables.
    struct Case {
        const char* what;
        std::function<OfxStatus()> call;
        OfxStatus expected;
    };
    const Case cases[] = {
        {"get, null", [&] { return ps.paramGetValue(nullptr, &d); }, kOfxStatErrBadHandle},
        {"get, dead", [&] { return ps.paramGetValue(dead, &d); }, kOfxStatErrBadHandle},
        {"get, foreign", [&] { return ps.paramGetValue(foreign, &s); }, kOfxStatErrBadHandle},
        {"get at time, dead", [&] { return ps.paramGetValueAtTime(dead, 1.0, &d); }, kOfxStatErrBadHandle},
        {"set, dead", [&] { return ps.paramSetValue(dead, 2.0); }, kOfxStatErrBadHandle},
        {"set at time, null", [&] { return ps.paramSetValueAtTime(nullptr, 1.0, 2.0); }, kOfxStatErrBadHandle},
        {"key count, dead", [&] { return ps.paramGetNumKeys(dead, &u); }, kOfxStatErrBadHandle},
        {"get, group", [&] { return ps.paramGetValue(group, &d); }, kOfxStatErrBadHandle},
        {"set, page", [&] { return ps.paramSetValue(page, 1); }, kOfxStatErrBadHandle},
        {"get at time, button", [&] { return ps.paramGetValueAtTime(button, 0.0, &d); }, kOfxStatErrBadHandle},
        {"get into a null", [&] { return ps.paramGetValue(gain, nullptr); }, kOfxStatErrValue},
        {"get with one null of four", [&] { return ps.paramGetValue(tint, &r, &g, nullptr, &a); }, kOfxStatErrValue},
        {"set a null text", [&] { return ps.paramSetValue(label, static_cast<const char*>(nullptr)); },
         kOfxStatErrValue},
        {"edit on no set", [&] { return ps.paramEditBegin(reinterpret_cast<OfxParamSetHandle>(&marker), "x"); },
         kOfxStatErrBadHandle},
    };
    for (const Case& c : cases)
        EXPECT_EQ(testhost::statusName(c.call()), testhost::statusName(c.expected)) << c.what;
    // No failing case wrote any out-variable; s keeps marker's address.
    EXPECT_EQ(d, -1);
    EXPECT_EQ(r, -1);
    EXPECT_EQ(g, -1);
    EXPECT_EQ(a, -1);
    EXPECT_EQ(u, 99u);
    EXPECT_EQ(s, reinterpret_cast<char*>(&marker));
    // The refused null text left the label's text empty.
    EXPECT_EQ(Param::fromHandle(label)->text(), "");
}

TEST_F(ParameterSuite, AnInjectedFailureAnswersWithoutDoingTheWork) {
    OfxParamHandle h = define(kOfxParamTypeDouble, "gain");
    Param::fromHandle(h)->setNumbers({1});
    host.failures().inject("paramSetValue", kOfxStatErrMemory);
    // The injected status is returned and the stored value stays {1}.
    EXPECT_EQ(ps.paramSetValue(h, 2.0), kOfxStatErrMemory);
    EXPECT_EQ(Param::fromHandle(h)->numbers(), std::vector<double>{1});

    host.failures().inject("paramGetValue", kOfxStatFailed);
    double d = -1;
    EXPECT_EQ(ps.paramGetValue(h, &d), kOfxStatFailed);
    EXPECT_EQ(d, -1);

    host.failures().inject("paramDefine", kOfxStatErrMemory);
    const auto untouched = reinterpret_cast<OfxPropertySetHandle>(&marker);
    OfxPropertySetHandle props = untouched;
    EXPECT_EQ(ps.paramDefine(set, kOfxParamTypeDouble, "late", &props), kOfxStatErrMemory);
    EXPECT_EQ(props, untouched);
    // The refused define leaves neither a property handle nor a parameter behind.
    EXPECT_EQ(params.param("late"), nullptr);
    // setNumbers bypasses the suite, so the single counted paramSetValue is the one that was
    // failed.
    EXPECT_EQ(host.failures().calls("paramSetValue"), 1u);
    EXPECT_EQ(host.failures().failed("paramGetValue"), 1u);
}

}  // namespace

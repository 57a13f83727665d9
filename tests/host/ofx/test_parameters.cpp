// The parameter set bound to a host: every value travels to and from the
// host's parameter under the record's OFX name.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "host/Exception.h"
#include "host/ofx/OfxNames.h"
#include "host/ofx/Parameters.h"
#include "support/SampleRecords.h"
#include "support/StubEffect.h"
#include "tools/testhost/TestHost.h"

namespace {

using namespace ZQ::Host::Param;
using ZQ::Host::OFX::Error;
using support::doubleRecord;
using support::record;

// Checks a Parameters object made by the adaptor against a test host's parameters. Values are read
// and written on the host under the OFX name that the sample descriptor table gives a record, and
// are not kept in the record. The fixture attaches the adaptor and installs the table before
// bind() creates a parameter set, so every set sees both. define() adds a host parameter for a
// record to reach. Injected failures cover missing parameters, failing reads, a refused parameter
// set and a refused property write, and a table test pins how names, labels and hints fall back.
struct BoundTest : ::testing::Test {
    BoundTest() {
        adaptor.attach(host.ofxHost(), effect.handle(), nullptr, nullptr);
        adaptor.paramDescriptors = support::kSampleDescriptors;
    }
    std::unique_ptr<ZQ::Host::OFX::Parameters> bind(std::vector<ParamRecord> records) {
        std::unique_ptr<ZQ::Host::OFX::Parameters> p(adaptor.createParameters());
        // The records are replaced after creation; each index argument in the tests below is a
        // position in this vector.
        p->records = std::move(records);
        return p;
    }
    testhost::Param& define(const char* type, const char* name) { return effect.params().define(type, name); }

    testhost::TestHost host;
    testhost::Effect& effect = host.createEffect("OfxImageEffectContextFilter");
    support::StubEffect adaptor;
};

TEST_F(BoundTest, ReadsAndWritesUnderTheScriptNameOrTheRecordsName) {
    define(kOfxParamTypeDouble, "gain").setNumbers({1.5});
    define(kOfxParamTypeDouble, "Plain").setNumbers({2.5});
    define(kOfxParamTypeDouble, "Gain").setNumbers({9.0});  // the record's name: never used when a script name exists
    // The record with code Tgai resolves through the table to the host name gain, while the record
    // with code 0 keeps its own name, Plain.
    auto p = bind({doubleRecord("Gain", fourCC("Tgai"), 0, 0, 0, 1, 0, 1), doubleRecord("Plain", 0, 0, 0, 0, 1, 0, 1)});
    EXPECT_EQ(p->getDouble(0), 1.5);
    EXPECT_EQ(p->getDouble(1), 2.5);
    p->setDouble(7.0, 0);
    EXPECT_EQ(effect.params().param("gain")->numbers(), std::vector<double>{7.0});
    EXPECT_EQ(effect.params().param("Gain")->numbers(), std::vector<double>{9.0});
    // The record's own value is not touched.
    EXPECT_EQ(p->records[0].value.getDouble(), 0.0);
}

TEST_F(BoundTest, EveryTypeRoundTripsThroughTheHostUnclampedAndUnscaled) {
    define(kOfxParamTypeInteger, "i");
    define(kOfxParamTypeBoolean, "b");
    define(kOfxParamTypeRGB, "c");
    define(kOfxParamTypeDouble2D, "xy");
    define(kOfxParamTypeString, "s");
    define(kOfxParamTypeDouble, "d");
    ParamRecord d = doubleRecord("d", 0, 0, 0, 0, 1, 0, 1);
    ParamRecord xy = record(ParamTypeDouble2D, "xy");  // no scale flag: the host's numbers all the same
    auto p = bind({record(ParamTypeInteger, "i"), record(ParamTypeBoolean, "b"), record(ParamTypeRgb, "c"), xy,
                   record(ParamTypeString, "s"), d});

    // Each setter writes straight to the host and each getter reads back from it, so matching
    // values show no clamping or scaling on either path: 150 returns as 150, and the Double2D
    // keeps 960 by 540.
    p->setInt(-7, 0);
    p->setBool(true, 1);
    p->setRgb({0.1, 0.2, 0.3}, 2);
    p->setDouble2D({960.0, 540.0}, 3);
    p->setString("50% off", 4);
    p->setDouble(150.0, 5);
    // On the host a boolean is held as the number 1.0.
    EXPECT_EQ(effect.params().param("b")->numbers(), std::vector<double>{1.0});
    EXPECT_EQ(p->getInt(0), -7);
    EXPECT_TRUE(p->getBool(1));
    const RgbValue c = p->getRgb(2);
    EXPECT_EQ((std::vector<double>{c.r, c.g, c.b}), (std::vector<double>{0.1, 0.2, 0.3}));
    const Double2DValue v = p->getDouble2D(3);
    EXPECT_EQ(v.x, 960.0);
    EXPECT_EQ(v.y, 540.0);
    EXPECT_EQ(p->getString(4), "50% off");
    EXPECT_EQ(p->getDouble(5), 150.0);
    // Writing false after true shows that false is written too, not just left over from the
    // default.
    p->setBool(false, 1);
    EXPECT_FALSE(p->getBool(1));
}

TEST_F(BoundTest, ValuesAtATimeUseTheHostsKeys) {
    define(kOfxParamTypeDouble, "d").setNumbers({1.0});
    define(kOfxParamTypeString, "s").setText("now");
    auto p = bind({record(ParamTypeDouble, "d"), record(ParamTypeString, "s")});
    // Both the timed set and the key set add keys, at 10 and 11. The untimed double stays 1.0 and
    // the untimed string stays now.
    p->setDoubleAt(4.0, 0, 10.0);
    p->setKeyDouble(5.0, 0, 11.0);
    p->setKeyString("later", 1, 3.0);
    EXPECT_EQ(p->getDoubleAt(0, 10.0), 4.0);
    EXPECT_EQ(p->getDoubleAt(0, 11.0), 5.0);
    EXPECT_EQ(p->getDouble(0), 1.0);
    EXPECT_EQ(p->getStringAt(1, 3.0), "later");
    EXPECT_EQ(p->getString(1), "now");
    EXPECT_EQ(effect.params().param("d")->keyTimes(), (std::vector<double>{10.0, 11.0}));
}

TEST_F(BoundTest, AParameterTheHostLacksReadsAsZeroAndIgnoresWrites) {
    // None of these names is defined on the host, so each lookup finds nothing.
    auto p = bind({record(ParamTypeDouble, "missing"), record(ParamTypeString, "gone"), record(ParamTypeRgb, "none"),
                   record(ParamTypeBoolean, "nope")});
    EXPECT_EQ(p->getDouble(0), 0.0);
    EXPECT_EQ(p->getDoubleAt(0, 3.0), 0.0);
    EXPECT_EQ(p->getString(1), "");
    const RgbValue c = p->getRgb(2);
    EXPECT_EQ(c.r + c.g + c.b, 0.0);
    EXPECT_FALSE(p->getBool(3));
    EXPECT_NO_THROW(p->setDouble(1.0, 0));
    EXPECT_NO_THROW(p->setStringAt("x", 1, 2.0));
    // No null handle ever reaches the host's value functions.
    for (const char* f : {"paramGetValue", "paramGetValueAtTime", "paramSetValue", "paramSetValueAtTime"})
        EXPECT_EQ(host.failures().calls(f), 0u) << f;
}

TEST_F(BoundTest, AFailedReadLeavesZero) {
    define(kOfxParamTypeDouble, "d").setNumbers({3.0});
    define(kOfxParamTypeString, "s").setText("text");
    auto p = bind({record(ParamTypeDouble, "d"), record(ParamTypeString, "s")});
    // The host fails the read itself; the getters drop the status and return zero or an empty
    // string instead of throwing.
    host.failures().inject("paramGetValue", kOfxStatErrUnknown);
    EXPECT_EQ(p->getDouble(0), 0.0);
    EXPECT_EQ(p->getString(1), "");
}

TEST_F(BoundTest, ARefusedParameterSetThrowsTheHostsStatus) {
    define(kOfxParamTypeBoolean, "b");
    auto p = bind({record(ParamTypeBoolean, "b")});
    // A failing parameter-set lookup surfaces as Error carrying the host's status, for reads and
    // writes alike.
    host.failures().inject("getParamSet", kOfxStatErrBadHandle);
    try {
        p->getBool(0);
        FAIL() << "no exception";
    } catch (const Error& e) {
        EXPECT_EQ(e.status, kOfxStatErrBadHandle);
    }
    EXPECT_THROW(p->setDouble(1.0, 0), Error);
}

TEST_F(BoundTest, SetEnabledWritesThePropertyAndThrowsWhenItCannot) {
    define(kOfxParamTypeDouble, "gain");
    // The first record reaches gain through the table by its code; the second has no host
    // parameter at all.
    auto p = bind({doubleRecord("Gain", fourCC("Tgai"), 0, 0, 0, 1, 0, 1), record(ParamTypeDouble, "missing")});
    p->setEnabled(false, 0);
    EXPECT_EQ(effect.params().param("gain")->properties().getInt(kOfxParamPropEnabled), 0);
    p->setEnabled(true, 0);
    EXPECT_EQ(effect.params().param("gain")->properties().getInt(kOfxParamPropEnabled), 1);
    // A parameter the host lacks: the failure a host gives for a bad handle,
    // without handing it one.
    try {
        // The adaptor raises kOfxStatErrBadHandle on its own; misuses() staying 0 shows the host
        // was never called with a null handle.
        p->setEnabled(false, 1);
        FAIL() << "no exception";
    } catch (const Error& e) {
        EXPECT_EQ(e.status, kOfxStatErrBadHandle);
    }
    EXPECT_EQ(host.failures().misuses(), 0u);
    // A write of the enabled property that the host refuses is rethrown with the host's own
    // status.
    host.failures().inject("propSetInt", kOfxStatErrValue, 1, kOfxParamPropEnabled);
    try {
        p->setEnabled(false, 0);
        FAIL() << "no exception";
    } catch (const Error& e) {
        EXPECT_EQ(e.status, kOfxStatErrValue);
    }
}

TEST_F(BoundTest, KnowsRowColumnHostsFromTheHostsProperty) {
    // The flag is read from the host when a set is bound. An absent property or a count of 0 gives
    // false, a count of 3 gives true, and a failing read gives false.
    EXPECT_FALSE(bind({})->rowColumnHost);
    host.properties().setInt(kOfxParamHostPropPageRowColumnCount, 0);
    EXPECT_FALSE(bind({})->rowColumnHost);
    host.properties().setInt(kOfxParamHostPropPageRowColumnCount, 3);
    EXPECT_TRUE(bind({})->rowColumnHost);
    host.failures().inject("propGetInt", kOfxStatErrUnknown, 1, kOfxParamHostPropPageRowColumnCount);
    EXPECT_FALSE(bind({})->rowColumnHost);
    // Cleared so the binds below see the count of 3 again.
    host.failures().clear();

    auto original = bind({record(ParamTypeDouble, "d")});
    // The clone keeps the row-column flag, the same adaptor as its host, and the same number of
    // records.
    std::unique_ptr<ZQ::Host::OFX::Parameters> copy(adaptor.cloneParameters(*original));
    EXPECT_TRUE(copy->rowColumnHost);
    EXPECT_EQ(copy->host, &adaptor);
    EXPECT_EQ(copy->records.size(), 1u);
}

TEST(ParamLookUp, NamesLabelsAndHintsComeFromTheTable) {
    using ZQ::Host::OFX::ofxParamName;
    using ZQ::Host::OFX::paramHint;
    using ZQ::Host::OFX::paramLabel;
    const auto* table = support::kSampleDescriptors;
    struct Case {
        const char* name;
        uint32_t code;
        const char* ofxName;
        const char* label;
        const char* rowColumnLabel;
        const char* hint;  // null: none
    };
    // Tint and Tcap take every column from their table rows, Gain's plain label equals its name,
    // and Caption has no separate row-column label. Code 0, the unknown code Zzzz and Tcnt all
    // fall back to the record's name for the OFX name and both labels, with no hint.
    const Case cases[] = {
        {"Count", fourCC("Tint"), "count", "Count label", "Cnt", "How many"},
        {"Gain", fourCC("Tgai"), "gain", "Gain", "Gain (rc)", nullptr},
        {"Caption", fourCC("Tcap"), "caption", "Caption label", "Caption label", "Shown under the picture"},
        {"No code", 0, "No code", "No code", "No code", nullptr},
        {"No row", fourCC("Zzzz"), "No row", "No row", "No row", nullptr},
        {"Past the end", fourCC("Tcnt"), "Past the end", "Past the end", "Past the end", nullptr},
    };
    for (const Case& c : cases) {
        const ParamRecord r = record(ParamTypeDouble, c.name, c.code);
        EXPECT_EQ(ofxParamName(table, r), c.ofxName) << c.name;
        EXPECT_EQ(paramLabel(table, r, false), c.label) << c.name;
        EXPECT_EQ(paramLabel(table, r, true), c.rowColumnLabel) << c.name;
        const char* hint = paramHint(table, r);
        EXPECT_EQ(hint ? std::string(hint) : "", c.hint ? std::string(c.hint) : "") << c.name;
        // Without a table the OFX name is the record's name.
        EXPECT_EQ(ofxParamName(nullptr, r), c.name);
    }
}

}  // namespace

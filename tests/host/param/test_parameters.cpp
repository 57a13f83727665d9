/*
 * Checks the in-memory Parameters set, whose records vector holds each ParamRecord with its type,
 * limits, flags, value and default. Plain setDouble and setInt clamp to a record's limits, while
 * the timed setters and the RGB and string setters store what they are given, and the timed
 * getters shown ignore the time. Subclasses plug in through readParam, writeParam and
 * coordinateScale. resetToDefaults, readAll and writeAll call the hooks once per record in index
 * order, and Double2D values pass through the coordinate scale unless the record is flagged.
 * Copies made by the constructor or by copyFrom are deep.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "host/param/Parameters.h"

namespace {

using namespace ZQ::Host::Param;

// A double record whose limits are the ones setDouble clamps against.
ParamRecord doubleRecord(double minimum, double maximum) {
    ParamRecord r;
    r.type = ParamTypeDouble;
    r.minimum.setDouble(minimum);
    r.maximum.setDouble(maximum);
    return r;
}

ParamRecord intRecord(int32_t minimum, int32_t maximum) {
    ParamRecord r;
    r.type = ParamTypeInteger;
    r.minimum.setInt(minimum);
    r.maximum.setInt(maximum);
    return r;
}

// Records the hooks it is asked to run, in order.
class HookRecorder : public Parameters {
public:
    // Each hook appends its index, so the vectors show which records were visited and in what
    // order.
    std::vector<Index> reads, writes;
    void readParam(Index index) override { reads.push_back(index); }
    void writeParam(Index index) override { writes.push_back(index); }
};

class ScaledBy2And4 : public Parameters {
public:
    // Reports a scale of 2 on x and 4 on y, whatever point is stored.
    void coordinateScale(float* x, float* y) override {
        *x = 2.0f;
        *y = 4.0f;
    }
};

// A default record has factor 1 and zero flags and code.
TEST(ParamRecord, DefaultIsChoiceWithUnitFactor) {
    const ParamRecord r;
    EXPECT_EQ(r.type, 5);
    EXPECT_EQ(r.factor, 1.0);
    EXPECT_EQ(r.flags, 0u);
    EXPECT_EQ(r.code, 0u);
}

// The minimum is checked before the maximum, so with crossed limits a value can pass the first
// check and still be clamped by the second. Traced: 7 is below 10 and becomes 10, while 12 is not
// below 10 and is clamped to 5.
TEST(InMemoryParameters, SetDoubleClampsMinimumFirst) {
    struct Case {
        double minimum, maximum, given, stored;
    };
    const Case cases[] = {
        {1, 100, 150, 100}, {1, 100, 0.5, 1}, {1, 100, 42, 42},
        // A minimum above the maximum: below the minimum wins over above the maximum.
        {10, 5, 7, 10},     {10, 5, 12, 5},
    };
    for (const Case& c : cases) {
        Parameters set;
        set.records.push_back(doubleRecord(c.minimum, c.maximum));
        set.setDouble(c.given, 0);
        EXPECT_EQ(set.getDouble(0), c.stored) << c.minimum << ".." << c.maximum << " given " << c.given;
    }
}

// NaN compares false against both limits, so it is stored unclamped.
TEST(InMemoryParameters, SetDoubleStoresNaN) {
    Parameters set;
    set.records.push_back(doubleRecord(1, 100));
    set.setDouble(std::numeric_limits<double>::quiet_NaN(), 0);
    EXPECT_TRUE(std::isnan(set.getDouble(0)));
}

// The lowest int32_t becomes -10, so the comparison is signed; read as unsigned, the same value
// would sit above the maximum.
TEST(InMemoryParameters, SetIntClampsAsSignedIntegers) {
    struct Case {
        int32_t minimum, maximum, given, stored;
    };
    const Case cases[] = {
        {0, 10, -5, 0},
        {0, 10, 11, 10},
        {0, 10, 7, 7},
        {-10, 10, std::numeric_limits<int32_t>::min(), -10},
        {10, 5, 7, 10},
    };
    for (const Case& c : cases) {
        Parameters set;
        set.records.push_back(intRecord(c.minimum, c.maximum));
        set.setInt(c.given, 0);
        EXPECT_EQ(set.getInt(0), c.stored) << c.minimum << ".." << c.maximum << " given " << c.given;
    }
}

// Values outside the limits are stored as given, and every time reads back the same value.
TEST(InMemoryParameters, TimedSettersDoNotClampAndTimeIsIgnored) {
    Parameters set;
    set.records.push_back(doubleRecord(1, 100));
    set.records.push_back(intRecord(0, 10));
    set.setDoubleAt(150, 0, 3.0);
    set.setIntAt(-5, 1, 3.0);
    EXPECT_EQ(set.getDouble(0), 150);
    EXPECT_EQ(set.getInt(1), -5);
    for (double time : {0.0, -7.5, 1e9}) {
        EXPECT_EQ(set.getDoubleAt(0, time), 150);
        EXPECT_EQ(set.getIntAt(1, time), -5);
    }
}

// Whatever the record's type, an int or bool store keeps the other bytes of the block.
TEST(InMemoryParameters, NarrowSettersTouchOnlyTheirBytes) {
    struct Case {
        const char* name;
        size_t written;
        void (*set)(Parameters&);
    };
    const Case cases[] = {
        {"setInt", 4, [](Parameters& s) { s.setInt(0, 0); }},
        {"setIntAt", 4, [](Parameters& s) { s.setIntAt(0, 0, 1.0); }},
        {"setBool", 1, [](Parameters& s) { s.setBool(false, 0); }},
        {"setBoolAt", 1, [](Parameters& s) { s.setBoolAt(false, 0, 1.0); }},
    };
    for (const Case& c : cases) {
        Parameters set;
        set.records.push_back(intRecord(0, 0));
        // The block is filled with 0xAB and then 0 is written, so any byte still 0xAB afterwards
        // was not touched: setInt and setIntAt change 4 bytes, setBool and setBoolAt change 1.
        std::memset(set.records[0].value.numbers, 0xAB, sizeof set.records[0].value.numbers);
        set.records[0].value.text = "kept";
        c.set(set);
        const unsigned char* bytes = &set.records[0].value.numbers[0][0];
        for (size_t i = 0; i < 24; ++i)
            EXPECT_EQ(bytes[i], i < c.written ? 0 : 0xAB) << c.name << " byte " << i;
        EXPECT_EQ(set.records[0].value.text, "kept") << c.name;
    }
}

// Record 0 has no flag, so getters multiply by the scale and setters divide by it: a stored 1, 1
// reads as 2, 4, and writing 6, 8 stores 3, 2. Record 1 carries ParamFlagScale and is read and
// stored unscaled.
TEST(InMemoryParameters, Double2DAppliesTheSetsCoordinateScaleUnlessNormalised) {
    ScaledBy2And4 set;
    ParamRecord r;
    r.type = ParamTypeDouble2D;
    r.value.setDouble2D({1, 1});
    set.records.push_back(r);
    r.flags = ParamFlagScale;
    set.records.push_back(r);

    EXPECT_EQ(set.getDouble2D(0).x, 2);
    EXPECT_EQ(set.getDouble2D(0).y, 4);
    EXPECT_EQ(set.getDouble2DAt(0, 5.0).y, 4);
    EXPECT_EQ(set.getDouble2D(1).x, 1);
    EXPECT_EQ(set.getDouble2D(1).y, 1);

    set.setDouble2D({2, 4}, 0);
    EXPECT_EQ(set.records[0].value.getDouble(0), 1);
    EXPECT_EQ(set.records[0].value.getDouble(1), 1);
    set.setDouble2DAt({6, 8}, 0, 5.0);
    EXPECT_EQ(set.records[0].value.getDouble(0), 3);
    EXPECT_EQ(set.records[0].value.getDouble(1), 2);
    set.setDouble2D({2, 4}, 1);
    EXPECT_EQ(set.records[1].value.getDouble(0), 2);
    EXPECT_EQ(set.records[1].value.getDouble(1), 4);
}

// With the base set's scale, the point comes back unchanged.
TEST(InMemoryParameters, Double2DRoundTripsWithDefaultScale) {
    Parameters set;
    ParamRecord r;
    r.type = ParamTypeDouble2D;
    set.records.push_back(r);
    set.setDouble2D({960.25, -540.5}, 0);
    EXPECT_EQ(set.getDouble2D(0).x, 960.25);
    EXPECT_EQ(set.getDouble2D(0).y, -540.5);
}

// Every record's numbers and text are copied from its default, including the numbers of the string
// record. Then writeParam runs for 0, 1 and 2, and readParam never runs.
TEST(InMemoryParameters, ResetToDefaultsRestoresWholeBlockThenWritesEachRecordInOrder) {
    HookRecorder set;
    for (int32_t type : {ParamTypeString, ParamTypeDouble, ParamTypeInteger}) {
        ParamRecord r;
        r.type = type;
        for (int cell = 0; cell < 3; ++cell) {
            // Each cell gets a different default, so a partial copy of the block would show.
            r.defaultValue.setDouble(0.25 * (cell + 1), cell);
            r.value.setDouble(-9.0, cell);
        }
        r.defaultValue.text = "default";
        r.value.text = "edited";
        set.records.push_back(r);
    }
    set.resetToDefaults();
    for (const ParamRecord& r : set.records) {
        EXPECT_EQ(std::memcmp(r.value.numbers, r.defaultValue.numbers, sizeof r.value.numbers), 0);
        EXPECT_EQ(r.value.text, "default");
    }
    EXPECT_EQ(set.writes, (std::vector<Parameters::Index>{0, 1, 2}));
    EXPECT_TRUE(set.reads.empty());
}

// An empty set calls no hook from any of the three.
TEST(InMemoryParameters, ReadAllAndWriteAllVisitRecordsInOrder) {
    HookRecorder empty;
    empty.readAll();
    empty.writeAll();
    empty.resetToDefaults();
    EXPECT_TRUE(empty.reads.empty());
    EXPECT_TRUE(empty.writes.empty());

    HookRecorder set;
    set.records.resize(3);
    set.readAll();
    set.writeAll();
    EXPECT_EQ(set.reads, (std::vector<Parameters::Index>{0, 1, 2}));
    EXPECT_EQ(set.writes, (std::vector<Parameters::Index>{0, 1, 2}));
}

// Changes made to the original after copying reach neither copy, and copyFrom drops the four
// records it held in favour of the original's one.
TEST(InMemoryParameters, CopiesAreDeepAndCopyFromReplacesRecords) {
    Parameters original;
    ParamRecord r;
    r.name = "Label";
    r.options = {"a", "b"};
    r.intList = {1, 2};
    r.value.text = "before";
    original.records.push_back(r);

    Parameters constructed(original);
    Parameters assigned;
    assigned.records.resize(4);
    assigned.copyFrom(original);

    original.records[0].name = "changed";
    original.records[0].options[0] = "changed";
    original.records[0].intList[0] = 9;
    original.records[0].value.text = "after";

    for (const Parameters* copy : {&constructed, &assigned}) {
        ASSERT_EQ(copy->records.size(), 1u);
        EXPECT_EQ(copy->records[0].name, "Label");
        EXPECT_EQ(copy->records[0].options[0], "a");
        EXPECT_EQ(copy->records[0].intList[0], 1);
        EXPECT_EQ(copy->records[0].value.text, "before");
    }
}

// An RGB record with limits 0 to 1 still keeps -3 and 4.
TEST(InMemoryParameters, PlainSettersOtherThanDoubleAndIntDoNotClamp) {
    Parameters set;
    ParamRecord r = doubleRecord(0, 1);
    r.type = ParamTypeRgb;
    set.records.push_back(r);
    set.setRgb({2, -3, 4}, 0);
    EXPECT_EQ(set.getRgb(0).g, -3);
    EXPECT_EQ(set.getRgbAt(0, 1.0).b, 4);
    set.setString("text", 0);
    EXPECT_EQ(set.getStringAt(0, 1.0), "text");
}

}  // namespace

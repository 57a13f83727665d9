/*
 * Checks savePreset and loadPreset, which write a record set as text and read it back into the
 * records whose names match. A file starts with a Plugin Name line and a Version Number line, then
 * holds one "name: value" line per saved record. Numbers use six significant digits with a point
 * under any locale, RGB and 2D values are space-separated with a trailing space, and strings are
 * quoted with backslash escapes. Loading first restores every record's default and then applies
 * each line that parses, so where nothing was read the default stands. Each test works in its own
 * temporary directory, which is removed afterwards.
 */
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/param/Parameters.h"
#include "support/CommaLocale.h"

namespace {

using namespace ZQ::Host::Param;

// Value and default are left as a default-constructed ParamValue; the helpers below fill in only
// the value.
ParamRecord record(const char* name, int32_t type) {
    ParamRecord r;
    r.name = name;
    r.type = type;
    return r;
}

ParamRecord doubleRecord(const char* name, double value) {
    ParamRecord r = record(name, ParamTypeDouble);
    r.value.setDouble(value);
    return r;
}

ParamRecord boolRecord(const char* name, bool value) {
    ParamRecord r = record(name, ParamTypeBoolean);
    r.value.setBool(value);
    return r;
}

ParamRecord stringRecord(const char* name, const std::string& value) {
    ParamRecord r = record(name, ParamTypeString);
    r.value.text = value;
    return r;
}

class PresetFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the XXXXXX in this buffer with a unique name, so the array must be
        // writable and the directory name is read back from it.
        char pattern[] = "/tmp/strobix-preset-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // The error_code overload keeps cleanup from throwing out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::string path(const char* name = "preset.txt") const { return dir_ + "/" + name; }

    // Binary mode, so line endings reach the reader exactly as given, which the CRLF case depends
    // on.
    void write(const std::string& content) const {
        std::ofstream(path(), std::ios::binary) << content;
    }
    std::string read() const {
        std::ifstream in(path(), std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }
    // Saves under the fixed name Sample and version 2.1, then returns the file's bytes.
    std::string saved(Parameters& set) const {
        set.savePreset(path().c_str(), "Sample", "2.1");
        return read();
    }

private:
    std::string dir_;
};

constexpr const char* header = "Plugin Name: Sample\nVersion Number: 2.1\n";

// Records are written in their order, and whole doubles such as 3 and 0 print with no decimal
// part.
TEST_F(PresetFile, WritesTheHeaderAndOneLinePerRecord) {
    Parameters set;
    set.records = {doubleRecord("Quirk Time", 3), doubleRecord("Random Quirk", 0),
                   boolRecord("Increase Quirky", false), boolRecord("Unmasked", true)};
    EXPECT_EQ(saved(set),
              "Plugin Name: Sample\n"
              "Version Number: 2.1\n"
              "Quirk Time: 3\n"
              "Random Quirk: 0\n"
              "Increase Quirky: false\n"
              "Unmasked: true\n");
}

// Traced: 2/3 prints as 0.666667 and 1234567 as 1.23457e+06, six significant digits each. Every
// RGB and 2D piece is followed by a space. In a string, a quote and a backslash each gain a
// leading backslash, so a"b\c becomes "a\"b\\c".
TEST_F(PresetFile, ValueTexts) {
    ParamRecord rgb = record("C", ParamTypeRgb);
    rgb.value.setRgb({1, 0.5, 0});
    ParamRecord point = record("P", ParamTypeDouble2D);
    point.value.setDouble2D({960, 540});
    ParamRecord integer = record("I", ParamTypeInteger);
    integer.value.setInt(-3);

    struct Case {
        ParamRecord record;
        const char* text;
    };
    const Case cases[] = {
        {doubleRecord("D", 0.1), "0.1"},
        {doubleRecord("D", 2.0 / 3.0), "0.666667"},
        {doubleRecord("D", 0.125), "0.125"},
        {doubleRecord("D", 1234567), "1.23457e+06"},
        {integer, "-3"},
        {rgb, "1 0.5 0 "},
        {point, "960 540 "},
        {stringRecord("S", "a\"b\\c"), "\"a\\\"b\\\\c\""},
    };
    for (const Case& c : cases) {
        Parameters set;
        set.records = {c.record};
        EXPECT_EQ(saved(set), std::string(header) + c.record.name + ": " + c.text + "\n");
    }
}

// Disabled records and the group, group end, reserved and push button types are not written.
TEST_F(PresetFile, LeavesOutDisabledAndValuelessRecords) {
    Parameters set;
    ParamRecord disabled = doubleRecord("Disabled", 1);
    disabled.flags = ParamFlagDisabled;
    set.records = {disabled,
                   record("Group", ParamTypeGroup),
                   record("End", ParamTypeGroupEnd),
                   record("Reserved", ParamTypeReserved),
                   record("Button", ParamTypePushButton),
                   doubleRecord("Kept", 1)};
    EXPECT_EQ(saved(set), std::string(header) + "Kept: 1\n");
}

// Integer, choice and clip values, including the lowest int32_t, come back as ints, and both
// string types keep their quotes and backslashes.
TEST_F(PresetFile, EveryValueTypeRoundTrips) {
    ParamRecord integer = record("Integer", ParamTypeInteger);
    integer.value.setInt(-2147483647 - 1);
    ParamRecord choice = record("Choice", ParamTypeChoice);
    choice.value.setInt(2);
    ParamRecord clip = record("Clip", ParamTypeClip);
    clip.value.setInt(1);
    ParamRecord alt = record("Alt", ParamTypeStringAlt);
    alt.value.text = "x:\\\"y\"";
    ParamRecord rgb = record("Colour", ParamTypeRgb);
    rgb.value.setRgb({1, 0.5, -0.25});
    ParamRecord point = record("Point", ParamTypeDouble2D);
    point.value.setDouble2D({960, 540.5});

    Parameters source;
    source.records = {integer, choice, clip, doubleRecord("Double", 0.125), boolRecord("Bool", true),
                      stringRecord("String", "a\"b\\c"), alt, rgb, point};
    source.savePreset(path().c_str(), "Sample", "2.1");

    // Same records with their values cleared: defaults are all zero.
    Parameters target = source;
    // Values are cleared and defaults were never set, so a record the reader missed would show up
    // as zeros in the byte comparison.
    for (ParamRecord& r : target.records) r.value = ParamValue();
    target.loadPreset(path().c_str());

    for (size_t i = 0; i < source.records.size(); ++i) {
        const ParamValue& want = source.records[i].value;
        const ParamValue& got = target.records[i].value;
        EXPECT_EQ(std::memcmp(got.numbers, want.numbers, sizeof got.numbers), 0) << source.records[i].name;
        EXPECT_EQ(got.text, want.text) << source.records[i].name;
    }
}

// The file holds 0.666667, so that is the value read back rather than 2/3.
TEST_F(PresetFile, DoublesReadBackAsWritten) {
    Parameters set;
    set.records = {doubleRecord("D", 2.0 / 3.0)};
    set.savePreset(path().c_str(), "Sample", "2.1");
    set.loadPreset(path().c_str());
    EXPECT_EQ(set.getDouble(0), 0.666667);
}

// A host that adopts its user's locale must get its decimals back, and the
// reader must accept under it exactly the texts it accepts in "C".
TEST_F(PresetFile, NumbersKeepTheirPointUnderADecimalCommaLocale) {
    // Under the comma locale, saving still writes points, loading reads them back exactly, and
    // saving again gives the same text.
    support::CommaLocale locale;
    ASSERT_TRUE(locale.active()) << locale.why();

    ParamRecord tint = record("Tint", ParamTypeRgb);
    tint.value.setRgb({0.25, 1, 2.0 / 3.0});
    ParamRecord point = record("Point", ParamTypeDouble2D);
    point.value.setDouble2D({960.5, -0.125});
    Parameters source;
    source.records = {doubleRecord("Quirk Time", 2.5), doubleRecord("Random Quirk", 12.75), tint, point};
    const std::string first = saved(source);
    EXPECT_EQ(first, std::string(header) +
                         "Quirk Time: 2.5\nRandom Quirk: 12.75\nTint: 0.25 1 0.666667 \nPoint: 960.5 -0.125 \n");

    Parameters target = source;
    for (ParamRecord& r : target.records) {
        // Defaults are cleared too, since loading restores defaults before it reads any line.
        r.defaultValue = ParamValue();
        r.value = ParamValue();
    }
    target.loadPreset(path().c_str());
    EXPECT_EQ(target.getDouble(0), 2.5);
    EXPECT_EQ(target.getDouble(1), 12.75);
    const RgbValue c = target.getRgb(2);
    EXPECT_EQ((std::vector<double>{c.r, c.g, c.b}), (std::vector<double>{0.25, 1, 0.666667}));
    const Double2DValue p = target.getDouble2D(3);
    EXPECT_EQ(p.x, 960.5);
    EXPECT_EQ(p.y, -0.125);
    EXPECT_EQ(saved(target), first);

    // Comma decimals are no more a number here than in "C".
    write(std::string(header) + "Quirk Time: 2,5\nTint: 0,5 1 1\n");
    target.loadPreset(path().c_str());
    EXPECT_EQ(target.getDouble(0), 0.0);
    const RgbValue unread = target.getRgb(2);
    EXPECT_EQ(unread.r + unread.g + unread.b, 0.0);
}

// The records every malformed file is read into, with defaults that differ
// from the values they hold before the read.
struct Values {
    // These match the defaults malformedTarget gives its records; each case's expect changes only
    // the fields its file sets.
    int32_t count = 5;
    double amount = 1.5;
    bool unmasked = true;
    RgbValue tint{0.1, 0.2, 0.3};
    std::string label = "x";
};

// Every value differs from its default. A leftover 77 would show that the read did not restore
// defaults, and a default shows that a line was not applied.
Parameters malformedTarget() {
    Parameters set;
    ParamRecord count = record("Count", ParamTypeInteger);
    count.defaultValue.setInt(5);
    count.value.setInt(77);
    ParamRecord amount = record("Amount", ParamTypeDouble);
    amount.defaultValue.setDouble(1.5);
    amount.value.setDouble(77);
    ParamRecord unmasked = record("Unmasked", ParamTypeBoolean);
    unmasked.defaultValue.setBool(true);
    unmasked.value.setBool(false);
    ParamRecord tint = record("Tint", ParamTypeRgb);
    tint.defaultValue.setRgb({0.1, 0.2, 0.3});
    tint.value.setRgb({7, 7, 7});
    ParamRecord label = record("Label", ParamTypeString);
    label.defaultValue.text = "x";
    label.value.text = "77";
    set.records = {count, amount, unmasked, tint, label};
    return set;
}

// Indices follow the order of the records in malformedTarget.
Values valuesOf(Parameters& set) { return {set.getInt(0), set.getDouble(1), set.getBool(2), set.getRgb(3), set.getString(4)}; }

// The cases trace these rules. RGB pieces are taken in order, so 0.2 sets only r and pieces past
// the third are ignored, but a non-number among them rejects the line. Only the exact text true
// sets a bool, so TRUE stores false. Ints take a sign but no trailing text or out-of-range value,
// and the last line for a key wins. A string without an opening quote reads as empty. A Count on
// the first line, before the header, is not applied.
TEST_F(PresetFile, MalformedFilesChangeOnlyWhatParses) {
    const std::string longText(300, 'k');
    // A value of exactly 255 characters after the colon: the most a line may hold.
    const std::string longest = " \"" + std::string(252, 'a') + "\"";
    struct Case {
        const char* what;
        std::string content;  // empty: no file at all
        std::function<void(Values&)> expect;
    };
    const Case cases[] = {
        {"missing file", "", [](Values&) {}},
        {"header only", header, [](Values&) {}},
        {"first line never matched", "Count: 9\nVersion Number: 2.1\n", [](Values&) {}},
        {"rgb with one piece", std::string(header) + "Tint: 0.2\n", [](Values& v) { v.tint.r = 0.2; }},
        {"rgb with extra pieces", std::string(header) + "Tint:   1  2 3 junk\n",
         [](Values& v) { v.tint = {1, 2, 3}; }},
        {"rgb with a junk piece", std::string(header) + "Tint: 0.5 junk 0.7\n", [](Values&) {}},
        {"capital TRUE", std::string(header) + "Unmasked: TRUE\n", [](Values& v) { v.unmasked = false; }},
        {"blank before key", std::string(header) + " Unmasked: false\n", [](Values&) {}},
        {"key case counts", std::string(header) + "unmasked: false\n", [](Values&) {}},
        {"signed ints", std::string(header) + "Count: -7\nCount: +8\n", [](Values& v) { v.count = 8; }},
        {"int with junk", std::string(header) + "Count: 12abc\n", [](Values&) {}},
        {"int not a number", std::string(header) + "Count: abc\n", [](Values&) {}},
        {"int out of range", std::string(header) + "Count: 99999999999\n", [](Values&) {}},
        {"int empty", std::string(header) + "Count:\n", [](Values&) {}},
        {"double with junk", std::string(header) + "Amount: 2.5x\n", [](Values&) {}},
        {"double empty", std::string(header) + "Amount: \n", [](Values&) {}},
        {"string without quote", std::string(header) + "Label: hi\n", [](Values& v) { v.label = ""; }},
        {"string unterminated", std::string(header) + "Label: \"hi\\\n", [](Values& v) { v.label = "hi"; }},
        {"overlong key stops", std::string(header) + "Count: 9\n" + longText + ": 1\nAmount: 2\n",
         [](Values& v) { v.count = 9; }},
        {"overlong value stops", std::string(header) + "Label: \"" + longText + "\"\nCount: 9\n", [](Values&) {}},
        {"longest value read", std::string(header) + "Label:" + longest + "\nCount: 9\n",
         [](Values& v) {
             v.label = std::string(252, 'a');
             v.count = 9;
         }},
        {"line without colon skipped", std::string(header) + "junk line\nCount: 9\n", [](Values& v) { v.count = 9; }},
        {"CRLF lines", "Plugin Name: S\r\nVersion Number: 1\r\nCount: 9\r\nLabel: \"hi\"\r\nTint: 1 2 3\r\n",
         [](Values& v) {
             v.count = 9;
             v.label = "hi";
             v.tint = {1, 2, 3};
         }},
        {"last line without line feed", std::string(header) + "Amount: 2", [](Values& v) { v.amount = 2; }},
    };
    for (const Case& c : cases) {
        // Removes the previous case's file, so the case with empty content finds no file at all.
        std::filesystem::remove(path());
        if (!c.content.empty()) write(c.content);
        // A fresh target per case, so values read in one case cannot carry into the next.
        Parameters set = malformedTarget();
        set.loadPreset(path().c_str());

        Values want;
        c.expect(want);
        const Values got = valuesOf(set);
        EXPECT_EQ(got.count, want.count) << c.what;
        EXPECT_EQ(got.amount, want.amount) << c.what;
        EXPECT_EQ(got.unmasked, want.unmasked) << c.what;
        EXPECT_EQ(got.tint.r, want.tint.r) << c.what;
        EXPECT_EQ(got.tint.g, want.tint.g) << c.what;
        EXPECT_EQ(got.tint.b, want.tint.b) << c.what;
        EXPECT_EQ(got.label, want.label) << c.what;
    }
}

// A 255-character key and a 255-character value (space, two quotes, 252 letters) on one line are
// both within the limits.
TEST_F(PresetFile, LongestKeyAndValueOnOneLineAreRead) {
    const std::string name(255, 'K');
    Parameters set;
    set.records = {stringRecord(name.c_str(), "")};
    write(std::string(header) + name + ": \"" + std::string(252, 'v') + "\"\n");
    set.loadPreset(path().c_str());
    EXPECT_EQ(set.getString(0), std::string(252, 'v'));
}

// With a null name or version, the file stops right after that key and no record line follows.
TEST_F(PresetFile, NullNameOrVersionEndsTheFileAfterItsKey) {
    Parameters set;
    set.records = {doubleRecord("Quirk Time", 3)};
    set.savePreset(path().c_str(), nullptr, "2.1");
    EXPECT_EQ(read(), "Plugin Name: ");
    set.savePreset(path().c_str(), "Sample", nullptr);
    EXPECT_EQ(read(), "Plugin Name: Sample\nVersion Number: ");
}

// A null path saves nothing and does not throw, and loading from it still restores the defaults,
// count 5 and label x.
TEST_F(PresetFile, NullPathSavesNothingAndLoadsDefaults) {
    Parameters set = malformedTarget();
    EXPECT_NO_THROW(set.savePreset(nullptr, "Sample", "2.1"));
    set.loadPreset(nullptr);
    EXPECT_EQ(set.getInt(0), 5);
    EXPECT_EQ(set.getString(4), "x");
}

// A path inside a missing directory saves nothing and does not throw.
TEST_F(PresetFile, UnwritablePathIsIgnored) {
    Parameters set;
    set.records = {doubleRecord("Quirk Time", 3)};
    const std::string missing = path("no-such-dir") + "/preset.txt";
    EXPECT_NO_THROW(set.savePreset(missing.c_str(), "Sample", "2.1"));
    EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace

// What strobix-host --render accepts on its command line: options, frame
// file names and parameter values by the parameter's type.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "host/ofx/OfxNames.h"
#include "tests/support/CommaLocale.h"
#include "tools/testhost/ParamSet.h"
#include "tools/testhost/cli/ParamValues.h"
#include "tools/testhost/cli/RenderOptions.h"
#include "tools/testhost/cli/UsageError.h"

namespace {

using Args = std::vector<std::string>;
using Params = std::vector<std::pair<std::string, std::string>>;

// Returns the UsageError text, or "(accepted)" when f throws nothing; any other exception passes
// through and fails the test.
std::string usageError(const std::function<void()>& f) {
    try {
        f();
    } catch (const cli::UsageError& e) {
        return e.what();
    }
    return "(accepted)";
}

TEST(CommandLineOptions, DefaultsAndEveryOptionInBothSpellings) {
    // With only a bundle given: frames 0 to 11, 640x360, depth 0. "--render" is accepted and
    // skipped.
    const cli::RenderOptions d = cli::parseRenderOptions({"--render", "B.ofx.bundle"});
    EXPECT_EQ(d.bundle, "B.ofx.bundle");
    EXPECT_EQ(d.first, 0);
    EXPECT_EQ(d.last, 11);
    EXPECT_EQ(d.input, "");
    EXPECT_EQ(d.output, "out/frame.####.png");
    EXPECT_EQ(d.width, 640);
    EXPECT_EQ(d.height, 360);
    EXPECT_EQ(d.depth, 0);

    // Mixes "--opt value" and "--opt=value"; in --param=b=x=y only the first = after the name
    // splits, so b gets "x=y".
    const cli::RenderOptions o = cli::parseRenderOptions({"--frames", "3-7", "B", "--depth=16", "--output", "x/#.exr",
                                                          "--param", "a=1", "--param=b=x=y", "--size=32x8"});
    EXPECT_EQ(o.bundle, "B");
    EXPECT_EQ(o.first, 3);
    EXPECT_EQ(o.last, 7);
    EXPECT_EQ(o.depth, 16);
    EXPECT_EQ(o.output, "x/#.exr");
    EXPECT_EQ(o.width, 32);
    EXPECT_EQ(o.height, 8);
    EXPECT_EQ(o.params, (Params{{"a", "1"}, {"b", "x=y"}}));

    // One frame needs no number in its file name.
    const cli::RenderOptions one = cli::parseRenderOptions({"B", "--frames", "5", "--output", "still.png"});
    EXPECT_EQ(one.first, 5);
    EXPECT_EQ(one.last, 5);
}

TEST(CommandLineOptions, BadOptionsAreRefusedWithTheReason) {
    // Each message needs only to contain the expected text; "0-99999999999" overflows an int, and
    // "-1" is refused rather than read as a range.
    const std::pair<Args, const char*> cases[] = {
        {{"B", "--frames", "5-2"}, "bad frame range 5-2"},
        {{"B", "--frames", "-1"}, "bad frame range -1"},
        {{"B", "--frames", "1-x"}, "bad frame range 1-x"},
        {{"B", "--frames", "1-2-3"}, "bad frame range 1-2-3"},
        {{"B", "--frames", "0-99999999999"}, "bad frame range"},
        {{"B", "--frames", ""}, "bad frame range"},
        {{"B", "--frames"}, "--frames needs a value"},
        {{"B", "--depth", "12"}, "bad depth 12"},
        {{"B", "--size", "0x10"}, "bad size 0x10"},
        {{"B", "--size", "10"}, "bad size 10"},
        {{"B", "--param", "=1"}, "bad parameter setting =1"},
        {{"B", "--param", "gain"}, "bad parameter setting gain"},
        {{"B", "--colour", "red"}, "unknown option --colour"},
        {{"B", "-f"}, "unknown option -f"},
        {{"B", "C"}, "one bundle at a time"},
        {{"--frames", "0-1"}, "no bundle given"},
        {{"B", "--input", "in.png", "--size", "8x8"}, "--size is the test card's"},
        {{"B", "--output", "out.png"}, "needs #### for the frame number"},
        {{"B", "--output", ""}, "the output pattern is empty"},
    };
    // On failure the message shows args.back(), the value at fault.
    for (const auto& [args, says] : cases) {
        const std::string error = usageError([&] { cli::parseRenderOptions(args); });
        EXPECT_NE(error.find(says), std::string::npos) << args.back() << ": " << error;
    }
}

// Only the last run of # is replaced, zero-padded to its length; a wider number is not cut, so
// "f.#.png" at 12 gives "f.12.png", and the lone # in "a#/" stays.
TEST(CommandLineOptions, FrameNumbersFillTheLastRunOfHashes) {
    const std::tuple<const char*, int, const char*> cases[] = {
        {"out/frame.####.png", 7, "out/frame.0007.png"},
        {"f.#.png", 12, "f.12.png"},
        {"a#/b.##.png", 3, "a#/b.03.png"},
        {"###", 5, "005"},
        {"still.png", 3, "still.png"},
    };
    for (const auto& [pattern, frame, path] : cases) EXPECT_EQ(cli::framePath(pattern, frame), path);
}

// Seven parameters: gain and count have ranges, free has none, and tint is RGB, a type the command
// line refuses.
struct CommandLineParamValues : ::testing::Test {
    CommandLineParamValues() {
        testhost::Param& gain = params.define(kOfxParamTypeDouble, "gain");
        gain.properties().setDouble(kOfxParamPropMin, 0.0);
        gain.properties().setDouble(kOfxParamPropMax, 2.0);
        testhost::Param& count = params.define(kOfxParamTypeInteger, "count");
        count.properties().setInt(kOfxParamPropMin, 0);
        count.properties().setInt(kOfxParamPropMax, 10);
        params.define(kOfxParamTypeDouble, "free");
        params.define(kOfxParamTypeBoolean, "flag");
        params.define(kOfxParamTypeChoice, "mode").properties().setStrings(kOfxParamPropChoiceOption,
                                                                           {"Add", "Screen", "Multiply"});
        params.define(kOfxParamTypeString, "note");
        params.define(kOfxParamTypeRGB, "tint");
    }
    testhost::ParamSet params;
};

TEST_F(CommandLineParamValues, EachTypeReadsItsOwnSpelling) {
    // Booleans take yes, OFF or 1 in any case; a choice takes an option name in any case or its
    // index, stored as that index: Multiply gives 2.
    const std::tuple<const char*, const char*, std::vector<double>> cases[] = {
        {"gain", "1.5", {1.5}},      {"gain", "2", {2.0}},        {"free", "-1e6", {-1e6}},
        {"count", "10", {10}},       {"flag", "yes", {1}},        {"flag", "OFF", {0}},
        {"flag", "1", {1}},          {"mode", "Multiply", {2}},   {"mode", "screen", {1}},
        {"mode", "0", {0}},
    };
    for (const auto& [name, text, numbers] : cases) {
        SCOPED_TRACE(std::string(name) + "=" + text);
        ASSERT_EQ(usageError([&] { cli::setParam(params, name, text); }), "(accepted)");
        EXPECT_EQ(params.param(name)->numbers(), numbers);
    }
    // A string value keeps its spaces and = as typed.
    cli::setParam(params, "note", "a b=c");
    EXPECT_EQ(params.param("note")->text(), "a b=c");
}

TEST_F(CommandLineParamValues, ABadValueNamesTheParameterAndLeavesItsValue) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"nosuch", "1", "no parameter named nosuch; parameters: gain, count, free, flag, mode, note"},
        {"gain", "x", "gain: x is not a number"},
        {"gain", "1.5x", "gain: 1.5x is not a number"},
        {"gain", "nan", "gain: nan is not a number"},
        {"gain", "", "gain: an empty value is not a number"},
        {"gain", "2.5", "gain: 2.5 is outside its range, minimum 0, maximum 2"},
        {"count", "-1", "count: -1 is outside its range"},
        {"count", "2.5", "count: 2.5 is not a whole number"},
        {"count", "99999999999", "count: 99999999999 is not a whole number"},
        {"flag", "2", "flag: 2 is not true or false"},
        {"mode", "3", "mode: no option 3; options: Add, Screen, Multiply"},
        {"mode", "Divide", "mode: no option Divide"},
        {"tint", "1", "tint is of type OfxParamTypeRGB, which the command line does not set"},
    };
    for (const auto& [name, text, says] : cases) {
        SCOPED_TRACE(std::string(name) + "=" + text);
        testhost::Param* param = params.param(name);
        // The value before each refusal is kept, so every refused setting is also checked to leave
        // the value alone; an unknown name has none to compare.
        const std::vector<double> before = param ? param->numbers() : std::vector<double>{};
        const std::string error = usageError([&] { cli::setParam(params, name, text); });
        EXPECT_NE(error.find(says), std::string::npos) << error;
        if (param) {
            EXPECT_EQ(param->numbers(), before);
        }
    }
}

// A user's decimal-comma locale changes nothing on the command line.
TEST_F(CommandLineParamValues, NumbersTakeAPointUnderADecimalCommaLocale) {
    support::CommaLocale locale;
    // Fails the test with the reason when the decimal-comma locale cannot be set.
    ASSERT_TRUE(locale.active()) << locale.why();
    // Lowering the maximum to 1.75 makes the error text show a fractional bound, which must print
    // with a point.
    params.param("gain")->properties().setDouble(kOfxParamPropMax, 1.75);
    cli::setParam(params, "gain", "1.5");
    EXPECT_EQ(params.param("gain")->numbers(), std::vector<double>{1.5});
    EXPECT_NE(usageError([&] { cli::setParam(params, "gain", "1,25"); }).find("1,25 is not a number"),
              std::string::npos);
    EXPECT_NE(usageError([&] { cli::setParam(params, "gain", "1.8"); }).find("maximum 1.75"), std::string::npos);
    // Both refusals left the value at 1.5.
    EXPECT_EQ(params.param("gain")->numbers(), std::vector<double>{1.5});
}

}  // namespace

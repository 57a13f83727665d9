/*
 * Tests the property suite the test host hands out, calling it through its function table on the
 * handle of a PropertySet and then checking the set through its own accessors. Before each test
 * the fixture seeds an int property with two values, a string and a double. The tests check the
 * status each rule returns, that N-setters replace a whole value, that reset empties one, and that
 * new names take the setter's type. They also check that string pointers stay put while other
 * properties are added, and that the set logs every set call with its outcome.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/ofx/OfxNames.h"
#include "host/ofx/OfxSuites.h"
#include "tests/testhost/Fetch.h"
#include "tools/testhost/Status.h"

using testhost::PropertySet;
using testhost::TestHost;

namespace {

class PropertySuite : public ::testing::Test {
protected:
    void SetUp() override {
        set.setInts("i", {1, 2});
        set.setString("s", "a");
        set.setDouble("d", 0.5);
    }
    TestHost host;
    // Members initialise in declaration order, so host must be declared before p, which is fetched
    // from it, and set before h.
    const OfxPropertySuiteV1& p = fetch<OfxPropertySuiteV1>(host, kOfxPropertySuite);
    PropertySet set;
    // The handle is taken before SetUp adds any property, so these tests rely on it staying valid
    // as the set grows.
    OfxPropertySetHandle h = set.handle();
};

TEST_F(PropertySuite, AnswersTheStatusOfEachRule) {
    struct Case {
        const char* what;
        std::function<OfxStatus()> call;
        OfxStatus expected;
    };
    // Scratch outputs captured by reference in every lambda below; only their status results are
    // checked.
    int i = 0;
    double d = 0;
    char* s = nullptr;
    int many[4] = {};
    PropertySet other;
    // Cases run in array order and some change the set. While i still has two values, getN of 3 is
    // past the end. "set at the end grows" then makes i {1, 2, 3}, so the later write at index 4
    // is past the new end of 3 and is rejected.
    const Case cases[] = {
        {"get of an unknown name", [&] { return p.propGetInt(h, "nope", 0, &i); }, kOfxStatErrUnknown},
        {"get past the end", [&] { return p.propGetInt(h, "i", 2, &i); }, kOfxStatErrBadIndex},
        {"get at a negative index", [&] { return p.propGetInt(h, "i", -1, &i); }, kOfxStatErrBadIndex},
        {"int read as double", [&] { return p.propGetDouble(h, "i", 0, &d); }, kOfxStatErrValue},
        {"double read as int", [&] { return p.propGetInt(h, "d", 0, &i); }, kOfxStatErrValue},
        {"string read as int", [&] { return p.propGetInt(h, "s", 0, &i); }, kOfxStatErrValue},
        {"set of another type", [&] { return p.propSetString(h, "i", 0, "x"); }, kOfxStatErrValue},
        {"set of a null string", [&] { return p.propSetString(h, "s", 0, nullptr); }, kOfxStatErrValue},
        {"new name past index 0", [&] { return p.propSetInt(h, "new", 1, 3); }, kOfxStatErrBadIndex},
        {"getN of more than there are", [&] { return p.propGetIntN(h, "i", 3, many); }, kOfxStatErrBadIndex},
        {"getN of fewer than there are", [&] { return p.propGetIntN(h, "i", 1, many); }, kOfxStatOK},
        {"set at the end grows", [&] { return p.propSetInt(h, "i", 2, 3); }, kOfxStatOK},
        {"set beyond the end", [&] { return p.propSetInt(h, "i", 4, 3); }, kOfxStatErrBadIndex},
        {"setN of another type", [&] { return p.propSetDoubleN(h, "i", 1, &d); }, kOfxStatErrValue},
        {"reset of an unknown name", [&] { return p.propReset(h, "nope"); }, kOfxStatErrUnknown},
        {"dimension of an unknown name", [&] { return p.propGetDimension(h, "nope", &i); }, kOfxStatErrUnknown},
        {"string get", [&] { return p.propGetString(h, "s", 0, &s); }, kOfxStatOK},
        {"a handle that is no set",
         [&] { return p.propGetInt(reinterpret_cast<OfxPropertySetHandle>(&i), "i", 0, &i); },
         kOfxStatErrBadHandle},
        {"a null handle", [&] { return p.propGetInt(nullptr, "i", 0, &i); }, kOfxStatErrBadHandle},
    };
    // Statuses are compared by name, so a mismatch prints something readable next to the case's
    // description.
    for (const Case& c : cases)
        EXPECT_EQ(testhost::statusName(c.call()), testhost::statusName(c.expected)) << c.what;
    EXPECT_FALSE(set.has("new")) << "a rejected set must not create the property";
    // Only the write at index 2 changed i; the wrong-type writes and the write at index 4 left it
    // alone.
    EXPECT_EQ(set.ints("i"), (std::vector<int>{1, 2, 3}));
}

TEST_F(PropertySuite, SetNReplacesResetEmptiesAndNewNamesTakeTheSettersType) {
    const int three[] = {7, 8, 9};
    ASSERT_EQ(p.propSetIntN(h, "i", 3, three), kOfxStatOK);
    int dim = 0;
    ASSERT_EQ(p.propGetDimension(h, "i", &dim), kOfxStatOK);
    EXPECT_EQ(dim, 3);
    // Setting one value after three leaves exactly one value, so setN replaces the whole value
    // rather than overwriting a prefix.
    ASSERT_EQ(p.propSetIntN(h, "i", 1, three), kOfxStatOK);
    EXPECT_EQ(set.ints("i"), std::vector<int>{7});

    // Reset keeps the property but with dimension 0, so index 0 then counts as past the end.
    ASSERT_EQ(p.propReset(h, "s"), kOfxStatOK);
    ASSERT_EQ(p.propGetDimension(h, "s", &dim), kOfxStatOK);
    EXPECT_EQ(dim, 0);
    char* s = nullptr;
    EXPECT_EQ(p.propGetString(h, "s", 0, &s), kOfxStatErrBadIndex);

    ASSERT_EQ(p.propSetDouble(h, "fresh", 0, 2.5), kOfxStatOK);
    EXPECT_EQ(set.type("fresh"), testhost::PropType::Double);
    const char* words[] = {"x", "y"};
    ASSERT_EQ(p.propSetStringN(h, "words", 2, words), kOfxStatOK);
    EXPECT_EQ(set.strings("words"), (std::vector<std::string>{"x", "y"}));
    // Names come back in creation order: the three seeded by SetUp, then the two created here.
    EXPECT_EQ(set.names(), (std::vector<std::string>{"i", "s", "d", "fresh", "words"}));
}

TEST_F(PropertySuite, StringsStayPutUntilTheirPropertyChanges) {
    char* before = nullptr;
    ASSERT_EQ(p.propGetString(h, "s", 0, &before), kOfxStatOK);
    // Two hundred new properties with heap-sized strings make the set's storage grow, yet the
    // pointer returned earlier for s must not move.
    const char* longText = "long enough to leave the small-string buffer";
    for (int n = 0; n < 200; ++n) p.propSetString(h, ("other" + std::to_string(n)).c_str(), 0, longText);
    char* after = nullptr;
    ASSERT_EQ(p.propGetString(h, "s", 0, &after), kOfxStatOK);
    EXPECT_EQ(before, after);
    EXPECT_STREQ(before, "a");

    char* many[1] = {};
    ASSERT_EQ(p.propGetStringN(h, "s", 1, many), kOfxStatOK);
    // The N getter must hand out the same pointer as the single getter.
    EXPECT_EQ(many[0], before);
}

TEST_F(PropertySuite, LogsThePlugInsSetsInOrder) {
    p.propSetInt(h, "i", 0, 5);
    // Index 9 is past the end, yet the rejected call is still logged along with its failing
    // status.
    p.propSetInt(h, "i", 9, 5);
    const double two[] = {1, 2};
    p.propSetDoubleN(h, "d", 2, two);
    const auto& log = set.setLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].name, "i");
    EXPECT_EQ(log[0].status, kOfxStatOK);
    EXPECT_EQ(log[1].index, 9);
    EXPECT_EQ(log[1].status, kOfxStatErrBadIndex);
    // An N-setter is logged with index -1 and the count it was given.
    EXPECT_EQ(log[2].index, -1);
    EXPECT_EQ(log[2].count, 2);
    EXPECT_EQ(log[2].type, testhost::PropType::Double);
}

}  // namespace

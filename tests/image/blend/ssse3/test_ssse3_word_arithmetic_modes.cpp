// 16-bit separable modes of plain arithmetic in the SSSE3 build (multiply,
// linear burn, add, screen, linear dodge): worked pixels to the word, the
// same on both paths, with add's unclamped blend value mixed in.
#include <vector>

#include <gtest/gtest.h>

#include "Ssse3Cases.h"

namespace {

using namespace ssse3test;

TEST(Ssse3WordArithmeticModes, WorkedPixels) {
    const WPx bottomA{16384, 49152, 32768, 65535}, topA{49152, 16384, 32768, 65535};
    const WPx bottomB{52428, 13107, 6554, 32768}, topB{39321, 26214, 0, 65535};
    struct Row {
        M mode;
        WPx a, b, c;
    };
    const Row rows[] = {
        {M::Multiply, {12288, 12288, 16384, 65535}, {35389, 15728, 0, 65535}, {41069, 14854, 2185, 49152}},
        {M::LinearBurn, {1, 1, 1, 65535}, {32767, 13107, 0, 65535}, {39321, 13107, 2185, 49152}},
        {M::Add, {65535, 65535, 65535, 65535}, {65535, 32768, 3277, 65535}, {61166, 26214, 4369, 49152}},
        {M::Screen, {53248, 53248, 49152, 65535}, {49807, 30146, 3277, 65535}, {50681, 24466, 4369, 49152}},
        {M::LinearDodge, {65535, 65535, 65535, 65535}, {52428, 32768, 3277, 65535}, {52428, 26214, 4369, 49152}},
    };
    std::vector<WordCase> cases;
    for (const Row& r : rows) {
        cases.push_back({r.mode, bottomA, topA, 1.0f, r.a});
        cases.push_back({r.mode, bottomB, topB, 1.0f, r.b});
        cases.push_back({r.mode, bottomB, topB, 0.5f, r.c});
    }
    expectWordCases(cases);
}

TEST(Ssse3WordArithmeticModes, TopWithoutWeightAndEmptyBottoms) {
    expectWordCases(wordtest::zeroWeightCases({M::Multiply, M::LinearBurn, M::Add, M::Screen, M::LinearDodge},
                                              {52428, 13107, 6554, 32768}, {39321, 26214, 0, 65535}));
}

}  // namespace

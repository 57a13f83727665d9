// 16-bit separable modes of plain arithmetic in the SSSE3 build (multiply,
// linear burn, add, screen, linear dodge): worked pixels to the word, the
// same on both paths, with add's unclamped blend value mixed in.
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"
#include "tests/image/blend/simd/ModeGrid.h"
#include "tests/image/blend/simd/WeightlessCases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSsse3;

// Opaque pairs at opacity 1, and a half-covered bottom under an opaque top at
// opacity 1 and 0.5.
const std::vector<Input<uint16_t>> kInputs = {
    {{16384, 49152, 32768, 65535}, {49152, 16384, 32768, 65535}, 1.0f},
    {{52428, 13107, 6554, 32768}, {39321, 26214, 0, 65535}, 1.0f},
    {{52428, 13107, 6554, 32768}, {39321, 26214, 0, 65535}, 0.5f},
};

TEST(Ssse3WordArithmeticModes, WorkedPixels) {
    expectEachPath<uint16_t>(blendSsse3<uint16_t>, gridCases<uint16_t>(kInputs, {
        {M::Multiply, {{12288, 12288, 16384, 65535}, {35389, 15728, 0, 65535}, {41069, 14854, 2185, 49152}}},
        {M::LinearBurn, {{1, 1, 1, 65535}, {32767, 13107, 0, 65535}, {39321, 13107, 2185, 49152}}},
        {M::Add, {{65535, 65535, 65535, 65535}, {65535, 32768, 3277, 65535}, {61166, 26214, 4369, 49152}}},
        {M::Screen, {{53248, 53248, 49152, 65535}, {49807, 30146, 3277, 65535}, {50681, 24466, 4369, 49152}}},
        {M::LinearDodge, {{65535, 65535, 65535, 65535}, {52428, 32768, 3277, 65535}, {52428, 26214, 4369, 49152}}},
    }));
}

TEST(Ssse3WordArithmeticModes, TopWithoutWeightAndEmptyBottoms) {
    expectEachPath<uint16_t>(blendSsse3<uint16_t>,
                             weightlessCases<uint16_t>({M::Multiply, M::LinearBurn, M::Add, M::Screen, M::LinearDodge},
                                                       {52428, 13107, 6554, 32768}, {39321, 26214, 0, 65535}));
}

}  // namespace

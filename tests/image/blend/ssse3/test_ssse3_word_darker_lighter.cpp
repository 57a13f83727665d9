// 16-bit darker and lighter colour of the SSSE3 build: worked pixels on both
// paths, and the ties where the pixel alone's luma sum in channel units sees
// 0 but the body's normalised sum does not.
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"
#include "tests/image/blend/simd/WeightlessCases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSsse3;

// Darker colour takes as its blend value whichever colour has the lower luma, lighter colour the
// higher, then composites like Normal. In the first case the bottom's 1000 is picked: (0.25 x
// 60000 + 0.25 x 1000 + 0.25 x 1000) / 0.75 = 20666. The last two pairs sit so near a luma tie
// that the group and the pixel alone pick opposite inputs, hence the second expectation.
TEST(Ssse3WordDarkerLighter, WorkedPixels) {
    expectEachPath<uint16_t>(blendSsse3<uint16_t>, {
        {M::DarkerColor, {1000, 2000, 3000, 32768}, {60000, 50000, 40000, 32768}, 1.0f, {20666, 18000, 15333, 49152}},
        {M::LighterColor, {1000, 2000, 3000, 32768}, {60000, 50000, 40000, 32768}, 1.0f, {40334, 34000, 27667, 49152}},
        {M::DarkerColor, {50000, 30000, 10000, 65535}, {10000, 40000, 20000, 65535}, 1.0f,
         {10000, 40000, 20000, 65535}},
        {M::LighterColor, {50000, 30000, 10000, 65535}, {10000, 40000, 20000, 65535}, 1.0f,
         {50000, 30000, 10000, 65535}},
        {M::DarkerColor, {20000, 20000, 20000, 65535}, {60000, 10000, 10000, 50000}, 0.5f,
         {20000, 20000, 20000, 65535}},
        {M::LighterColor, {20000, 20000, 20000, 65535}, {60000, 10000, 10000, 50000}, 0.5f,
         {35259, 16185, 16185, 65535}},
        {M::LighterColor, {21981, 44089, 48810, 65535}, {20331, 43627, 55788, 65535}, 1.0f,
         {21981, 44089, 48810, 65535}, WPx{20331, 43627, 55788, 65535}},
        {M::DarkerColor, {33321, 44048, 36756, 65535}, {30985, 41427, 57185, 65535}, 1.0f,
         {33321, 44048, 36756, 65535}, WPx{30985, 41427, 57185, 65535}},
    });
}

// Both modes share one pair whose alphas are below 65535, so the weightless cases built from it
// test the bottom's alpha as well as the top's.
TEST(Ssse3WordDarkerLighter, TopWithoutWeightAndEmptyBottoms) {
    expectEachPath<uint16_t>(blendSsse3<uint16_t>,
                             weightlessCases<uint16_t>({M::DarkerColor, M::LighterColor}, {50000, 30000, 10000, 40000},
                                                       {10000, 40000, 20000, 50000}));
}

}  // namespace

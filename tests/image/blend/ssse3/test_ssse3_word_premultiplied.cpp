// 16-bit premultiplied difference, add-alpha and premultiplied-over of the
// SSSE3 build: the difference is the same alone and in a group; the other two
// go alone through this build's own operators, which round a half up where
// the group rounds it to even, and both paths saturate a top colour larger
// than its alpha allows.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"
#include "tests/image/blend/simd/EveryPosition.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSsse3;

TEST(Ssse3WordPremultiplied, WorkedPixels) {
    expectEachPath<uint16_t>(blendSsse3<uint16_t>, {
        {M::DifferencePremultiplied, {60000, 100, 0, 65535}, {100, 60000, 65535, 65535}, 1,
         {59900, 59900, 65535, 65535}},
        {M::DifferencePremultiplied, {40000, 20000, 0, 32768}, {10000, 30000, 65535, 32768}, 1,
         {20000, 6667, 43690, 49152}},
        {M::DifferencePremultiplied, {40000, 20000, 7, 0}, {10000, 30000, 65535, 0}, 1, {0, 0, 0, 0}},
        // The colour is 100000 in raw units.
        {M::PremultipliedOver, {1000, 2000, 3000, 0}, {50000, 50000, 50000, 65535}, 0.5f,
         {65535, 65535, 65535, 32768}},
        {M::PremultipliedOver, {10000, 20000, 30000, 65535}, {20000, 10000, 0, 32768}, 1,
         {25000, 20000, 15000, 65535}},
        // The alphas add past 1: A = 1 and k' = At'.
        {M::AddAlpha, {10000, 10000, 10000, 32768}, {20000, 20000, 20000, 32768}, 1, {15000, 15000, 15000, 65535}},
        // Half a unit: even in the group, up alone.
        {M::AddAlpha, {0, 0, 0, 16384}, {1, 1, 1, 16384}, 1, {0, 0, 0, 32768}, WPx{1, 1, 1, 32768}},
    });
}

TEST(Ssse3WordPremultiplied, DifferenceAtEveryPosition) {
    expectEveryPosition<uint16_t>(blendSsse3<uint16_t>, M::DifferencePremultiplied, {40000, 20000, 0, 32768},
                                  {10000, 30000, 65535, 32768}, 1, {20000, 6667, 43690, 49152});
}

}  // namespace

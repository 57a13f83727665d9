// 8-bit add-alpha and premultiplied-over of the SSSE3 build: a group of four
// runs the lanes, a pixel alone this build's own operators in raw units,
// which round a half up where the group rounds it to even; a top colour
// larger than its alpha allows saturates on both paths.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSsse3;

TEST(Ssse3ByteAddAlphaOver, WorkedPixels) {
    expectEachPath<uint8_t>(blendSsse3<uint8_t>, {
        // The colour is 400 in raw units.
        {M::PremultipliedOver, {10, 20, 30, 0}, {200, 200, 200, 255}, 0.5f, {255, 255, 255, 128}},
        {M::PremultipliedOver, {50, 100, 150, 255}, {100, 50, 0, 128}, 1, {125, 100, 75, 255}},
        // The alphas add past 1: A = 1, the colour mixed by At'.
        {M::AddAlpha, {100, 100, 100, 128}, {200, 200, 200, 128}, 1, {150, 150, 150, 255}},
        {M::AddAlpha, {100, 100, 100, 64}, {200, 200, 200, 64}, 1, {150, 150, 150, 128}},
        {M::AddAlpha, {50, 100, 150, 0}, {200, 10, 20, 0}, 1, {50, 100, 150, 0}},
        {M::PremultipliedOver, {50, 100, 150, 0}, {200, 10, 20, 0}, 1, {50, 100, 150, 0}},
        // 2.5: even in the group, up alone.
        {M::AddAlpha, {0, 0, 0, 64}, {5, 5, 5, 64}, 1, {2, 2, 2, 128}, BPx{3, 3, 3, 128}},
    });
}

}  // namespace

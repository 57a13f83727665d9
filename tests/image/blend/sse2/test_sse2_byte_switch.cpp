// The 8-bit entry and mode switch of the SSE2 build: one kernel per mode,
// Normal for every value outside 1 to 41, mode 41 with the inputs exchanged,
// and an answer of true whatever the mode.
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse2;

TEST(Sse2ByteSwitch, ModesSelectTheirKernel) {
    const BPx in0{10, 20, 30, 128}, in1{100, 200, 250, 128}, normal{70, 140, 177, 192};
    std::vector<Case<uint8_t>> cases;
    for (int32_t mode : {0, 42, 255, -1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()})
        cases.push_back({M(mode), in0, in1, 1, normal});
    // Mode 41: input 1 is the bottom, and the opacity scales input 0's alpha.
    cases.push_back({M::NormalSwapped, in0, in1, 0, in1});
    cases.push_back({M::NormalSwapped, in1, in0, 1, normal});
    cases.push_back({M::Luminosity, {200, 100, 50, 255}, {30, 160, 90, 255}, 1, {189, 89, 39, 255}});
    expectEachPath<uint8_t>(blendSse2<uint8_t>, cases);
}

TEST(Sse2ByteSwitch, TheEntryAnswersTrueForEveryMode) {
    const std::vector<BPx> bottom(9, BPx{10, 20, 30, 128}), top(9, BPx{100, 200, 250, 128});
    std::vector<int32_t> modes = {-1, 42, 255, std::numeric_limits<int32_t>::min()};
    for (int32_t mode = 0; mode <= 41; ++mode) modes.push_back(mode);
    for (int32_t mode : modes) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        // The row helper expects the entry's answer to be true.
        blendRow<uint8_t>(blendSse2<uint8_t>, mode, bottom, top, 0.5f);
    }
}

}  // namespace

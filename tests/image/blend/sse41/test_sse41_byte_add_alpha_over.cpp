// 8-bit add-alpha and premultiplied-over of the SSE4.1 build: worked pixels
// on the four-pixel body and through this build's own pixel operators, which
// round a half up where the body rounds it to even, and results past the
// range that both must saturate rather than wrap.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse41;

TEST(Sse41ByteAddAlphaOver, AddAlphaWorkedExamples) {
    expectEachPath<uint8_t>(blendSse41<uint8_t>, {
        {"both alphas 0 keep the bottom colour", M::AddAlpha, {10, 20, 30, 0}, {200, 100, 50, 0}, 1,
         {10, 20, 30, 0}},
        {"the alpha sum stops at 255, the colour moves by At'", M::AddAlpha, {0, 0, 0, 200}, {255, 255, 255, 200}, 1,
         {200, 200, 200, 255}},
        {"an empty bottom gives the top", M::AddAlpha, {0, 0, 0, 0}, {255, 255, 255, 128}, 1, {255, 255, 255, 128}},
        {"op 0 gives the bottom", M::AddAlpha, {200, 100, 50, 128}, {1, 2, 3, 255}, 0, {200, 100, 50, 128}},
        {"opaque top at op 0.5", M::AddAlpha, {200, 100, 50, 128}, {100, 150, 200, 255}, 0.5f, {150, 125, 125, 255}},
        {"alphas 100 and 100", M::AddAlpha, {100, 100, 100, 100}, {200, 200, 200, 100}, 1, {150, 150, 150, 200}},
        {"an alpha of 40.5: to even in the body, up alone", M::AddAlpha, {123, 249, 3, 0}, {164, 201, 180, 162},
         0.25f, {164, 201, 180, 40}, BPx{164, 201, 180, 41}},
    });
}

TEST(Sse41ByteAddAlphaOver, PremultipliedOverWorkedExamples) {
    expectEachPath<uint8_t>(blendSse41<uint8_t>, {
        {"opaque top at op 0.5 over empty: red 400 saturates", M::PremultipliedOver, {0, 0, 0, 0},
         {200, 100, 50, 255}, 0.5f, {255, 200, 100, 128}},
        {"a top colour above its alpha: red 510 saturates, blue 127.5 goes to 128", M::PremultipliedOver,
         {0, 0, 0, 0}, {200, 100, 50, 100}, 1, {255, 255, 128, 100}},
        {"a premultiplied top over an opaque bottom", M::PremultipliedOver, {0, 0, 255, 255}, {100, 50, 0, 128}, 1,
         {100, 50, 127, 255}},
        {"the top colour is added at op 0", M::PremultipliedOver, {100, 100, 100, 255}, {50, 50, 50, 255}, 0,
         {150, 150, 150, 255}},
        {"the top colour is added at top alpha 0", M::PremultipliedOver, {100, 100, 100, 255}, {50, 50, 50, 0}, 1,
         {150, 150, 150, 255}},
        {"both alphas 0 keep the bottom colour", M::PremultipliedOver, {10, 20, 30, 0}, {200, 100, 50, 0}, 1,
         {10, 20, 30, 0}},
        {"a tiny opacity over empty: far above the range", M::PremultipliedOver, {0, 0, 0, 0}, {200, 100, 50, 255},
         0.00000001f, {255, 255, 255, 0}},
    });
}

// Nothing clamps the opacity. At op 2 over an opaque bottom the add-alpha
// weight k is 2, and over's m = 1 - k is -1: the colours leave [0, 1] on both
// sides, and over an empty bottom the union alpha itself reaches 2.
TEST(Sse41ByteAddAlphaOver, OpacityAboveOneSaturatesOnBothSides) {
    expectEachPath<uint8_t>(blendSse41<uint8_t>, {
        {"add alpha: white over black at op 2 gives 2", M::AddAlpha, {0, 0, 0, 255}, {255, 255, 255, 255}, 2,
         {255, 255, 255, 255}},
        {"add alpha: black over white at op 2 gives -1", M::AddAlpha, {255, 255, 255, 255}, {0, 0, 0, 255}, 2,
         {0, 0, 0, 255}},
        {"over: black over white at op 2 gives -1", M::PremultipliedOver, {255, 255, 255, 255}, {0, 0, 0, 255}, 2,
         {0, 0, 0, 255}},
        // r = 1/2 exactly; 127.5 goes to 128 by either rounding.
        {"over: white over empty at op 2, alpha 2", M::PremultipliedOver, {0, 0, 0, 0}, {255, 255, 255, 255}, 2,
         {128, 128, 128, 255}},
    });
}

}  // namespace

// 8-bit Darken, Lighten, SoftLight, DarkerColor and LighterColor of the
// SSE4.1 build: worked pixels on the four-pixel body and alone through the
// shared per-pixel functions, which round halves up and order the luma sum
// otherwise, so halves and near-equal lumas part the two paths.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse41;

constexpr M kFive[] = {M::Darken, M::Lighten, M::SoftLight, M::DarkerColor, M::LighterColor};

TEST(Sse41ByteWholePixel, TopOfNoWeightLeavesTheBottom) {
    const BPx bottom{200, 100, 50, 128}, clearBottom{200, 100, 50, 0};
    std::vector<Case<uint8_t>> cases;
    for (M mode : kFive) {
        for (float op : {0.25f, 1.0f, 2.0f})
            cases.push_back({"top alpha 0", mode, bottom, {10, 250, 128, 0}, op, bottom});
        cases.push_back({"opaque top at op 0", mode, bottom, {10, 250, 128, 255}, 0, bottom});
        cases.push_back({"both alphas 0", mode, clearBottom, {10, 250, 128, 0}, 1, clearBottom});
    }
    expectEachPath<uint8_t>(blendSse41<uint8_t>, cases);
}

// One bottom and top in each mode; results in kFive's order.
struct ModeRow {
    const char* name;
    BPx bottom, top;
    float op;
    BPx want[5];
};

TEST(Sse41ByteWholePixel, WorkedPairsInEveryMode) {
    const BPx opaque{200, 100, 50, 255}, half{200, 100, 50, 128}, top{100, 150, 200, 255};
    const ModeRow rows[] = {
        {"an empty bottom under an opaque top",
         {200, 100, 50, 0},
         {0, 128, 255, 255},
         1,
         {{0, 128, 255, 255}, {0, 128, 255, 255}, {64, 128, 180, 255}, {0, 128, 255, 255}, {0, 128, 255, 255}}},
        {"opaque over opaque",
         opaque,
         top,
         1,
         {{100, 100, 50, 255}, {200, 150, 200, 255}, {191, 111, 86, 255}, {200, 100, 50, 255}, {100, 150, 200, 255}}},
        {"an opaque top over a half-transparent bottom",
         half,
         top,
         1,
         {{100, 150, 152, 255}, {100, 150, 200, 255}, {151, 124, 124, 255}, {150, 125, 125, 255}, {100, 150, 200, 255}}},
        {"a top of alpha 128 over an opaque bottom",
         opaque,
         {100, 150, 200, 128},
         1,
         {{150, 100, 50, 255}, {200, 125, 125, 255}, {195, 105, 68, 255}, {200, 100, 50, 255}, {150, 125, 125, 255}}},
        {"an opaque top at op 0.5 over an opaque bottom",
         opaque,
         top,
         0.5f,
         {{150, 100, 50, 255}, {200, 125, 125, 255}, {195, 105, 68, 255}, {200, 100, 50, 255}, {150, 125, 125, 255}}},
    };
    std::vector<Case<uint8_t>> cases;
    for (const ModeRow& row : rows)
        for (size_t m = 0; m < 5; ++m) cases.push_back({row.name, kFive[m], row.bottom, row.top, row.op, row.want[m]});
    expectEachPath<uint8_t>(blendSse41<uint8_t>, cases);
}

TEST(Sse41ByteWholePixel, SoftLightWorkedPixels) {
    const BPx opaque{200, 100, 50, 255}, white{255, 255, 255, 255};
    expectEachPath<uint8_t>(blendSse41<uint8_t>, {
        {"an opaque black top: X = V V", M::SoftLight, opaque, {0, 0, 0, 255}, 1, {157, 39, 10, 255}},
        {"an opaque white top: X = D", M::SoftLight, opaque, white, 1, {226, 160, 113, 255}},
        {"63 takes the polynomial, 64 the square root", M::SoftLight, {63, 64, 63, 255}, white, 1,
         {127, 128, 127, 255}},
    });
}

// Two results: the four-pixel body's first, then the pixel alone's.
TEST(Sse41ByteWholePixel, HalvesAndNearTiesPartThePaths) {
    const BPx halves{5, 7, 9, 255}, black{0, 0, 0, 255};
    expectEachPath<uint8_t>(blendSse41<uint8_t>, {
        {"darken: 2.5, 3.5 and 4.5", M::Darken, halves, black, 0.5f, {2, 4, 4, 255}, BPx{3, 4, 5, 255}},
        {"darker colour: 2.5, 3.5 and 4.5", M::DarkerColor, halves, black, 0.5f, {2, 4, 4, 255}, BPx{3, 4, 5, 255}},

        {"darker colour: equal lumas take the top", M::DarkerColor, {110, 110, 110, 255}, {100, 108, 148, 255}, 1,
         {100, 108, 148, 255}},
        {"lighter colour: equal lumas take the top", M::LighterColor, {110, 110, 110, 255}, {100, 108, 148, 255}, 1,
         {100, 108, 148, 255}},

        {"darker colour: dL just above 0 in the body, 0 alone", M::DarkerColor, {40, 40, 40, 255}, {28, 42, 62, 255},
         1, {40, 40, 40, 255}, BPx{28, 42, 62, 255}},
        {"lighter colour: the same near tie", M::LighterColor, {40, 40, 40, 255}, {28, 42, 62, 255}, 1,
         {28, 42, 62, 255}},
        {"lighter colour: dL just below 0 in the body, 0 alone", M::LighterColor, {48, 48, 48, 255},
         {36, 50, 70, 255}, 1, {48, 48, 48, 255}, BPx{36, 50, 70, 255}},
        {"darker colour: the same near tie", M::DarkerColor, {48, 48, 48, 255}, {36, 50, 70, 255}, 1,
         {36, 50, 70, 255}},
    });
}

// Nothing clamps the opacity. At op 2 over opaque pixels k = 2 and the result
// is 2 X - Cb: below 0 in Darken (-100) and above 255 in Lighten (350). The
// pixel alone goes through the shared functions and must saturate likewise.
TEST(Sse41ByteWholePixel, OpacityAboveOneSaturates) {
    expectEachPath<uint8_t>(blendSse41<uint8_t>, {
        {"darken at op 2", M::Darken, {200, 200, 200, 255}, {50, 50, 50, 255}, 2, {0, 0, 0, 255}},
        {"lighten at op 2", M::Lighten, {50, 50, 50, 255}, {200, 200, 200, 255}, 2, {255, 255, 255, 255}},
    });
}

}  // namespace

// Float add-alpha and premultiplied-over of the SSE4.1 build: worked pixels
// to the last bit on the four-pixel body and alone, and the two inputs on
// which a pixel alone parts from the body.
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/Cases.h"

namespace {

using namespace simdtest;
using ZQ::Image::blendSse41;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(Sse41FloatAddAlphaOver, WorkedExamples) {
    expectEachPath<float>(blendSse41<float>, {
        {"add alpha: alphas past 1 give alpha 1 and the plain mix by At'", M::AddAlpha, {0.2f, 0.2f, 0.2f, 1},
         {0.6f, 0.6f, 0.6f, 0.5f}, 1, {0.40000004f, 0.40000004f, 0.40000004f, 1}},
        {"add alpha: the same with At' from the opacity", M::AddAlpha, {0.2f, 0.2f, 0.2f, 1}, {0.6f, 0.6f, 0.6f, 1},
         0.5f, {0.40000004f, 0.40000004f, 0.40000004f, 1}},
        {"add alpha: alphas below 1 add, k' = 2/3", M::AddAlpha, {0.2f, 0.2f, 0.2f, 0.25f}, {0.6f, 0.6f, 0.6f, 0.5f},
         1, {0.4666667f, 0.4666667f, 0.4666667f, 0.75f}},
        {"add alpha: the same with At' from the opacity", M::AddAlpha, {0.2f, 0.2f, 0.2f, 0.25f},
         {0.6f, 0.6f, 0.6f, 1}, 0.5f, {0.4666667f, 0.4666667f, 0.4666667f, 0.75f}},
        {"over: a premultiplied top over an opaque bottom", M::PremultipliedOver, {0.2f, 0.2f, 0.2f, 1},
         {0.4f, 0.4f, 0.4f, 0.5f}, 1, {0.5f, 0.5f, 0.5f, 1}},
        {"over: the same with At' from the opacity", M::PremultipliedOver, {0.2f, 0.2f, 0.2f, 1},
         {0.4f, 0.4f, 0.4f, 1}, 0.5f, {0.5f, 0.5f, 0.5f, 1}},
        {"over a transparent bottom: the top divided by its alpha", M::PremultipliedOver, {0.2f, 0.7f, 0.9f, 0},
         {0.4f, 0.4f, 0.4f, 0.5f}, 1, {0.8f, 0.8f, 0.8f, 0.5f}},
        {"over: a straight top at op 0.5 leaves [0, 1]", M::PremultipliedOver, {0.2f, 0.7f, 0.9f, 0},
         {0.8f, 0.8f, 0.8f, 1}, 0.5f, {1.6f, 1.6f, 1.6f, 0.5f}},
    });
}

TEST(Sse41FloatAddAlphaOver, EmptyPairKeepsTheBottomColour) {
    std::vector<Case<float>> cases;
    const Px<float> bottom{0.3f, 0.6f, 0.9f, 0};
    for (M mode : {M::AddAlpha, M::PremultipliedOver}) {
        const std::string name = "mode " + std::to_string(int(mode));
        cases.push_back({name + ", top alpha 0", mode, bottom, {0.2f, 0.5f, 0.8f, 0}, 1, bottom});
        cases.push_back({name + ", op 0", mode, bottom, {0.2f, 0.5f, 0.8f, 1}, 0, bottom});
    }
    expectEachPath<float>(blendSse41<float>, cases);
}

// The body bounds a sum that is not a number to 1, a pixel alone keeps it;
// both weigh the top by At'.
TEST(Sse41FloatAddAlphaOver, AddAlphaOverABottomAlphaThatIsNotANumber) {
    const Px<float> bottom{0.2f, 0.2f, 0.2f, kNaN}, top{0.6f, 0.6f, 0.6f, 0.5f};
    const Px<float> body = inGroup(blendSse41<float>, M::AddAlpha, bottom, top, 1);
    const Px<float> alone = simdtest::alone(blendSse41<float>, M::AddAlpha, bottom, top, 1);
    for (int ch = 0; ch < 3; ++ch) {
        EXPECT_TRUE(valueMatches(body[ch], 0.40000004f)) << "four-pixel body, channel " << ch;
        EXPECT_TRUE(valueMatches(alone[ch], 0.40000004f)) << "pixel alone, channel " << ch;
    }
    EXPECT_TRUE(valueMatches(body[3], 1)) << "four-pixel body alpha";
    EXPECT_TRUE(std::isnan(alone[3])) << "pixel alone alpha " << text(alone[3]);
}

// Ab = -0.5 under At' = 0.2: Aout = -0.2. The body's g = 0 gives k'' = 0 and
// keeps Cb; a pixel alone takes k'' = At' and writes Cb × (1 - At').
TEST(Sse41FloatAddAlphaOver, OverAUnionAlphaBelowZeroWithATopThatCounts) {
    const Px<float> bottom{0.6f, 0.6f, 0.6f, -0.5f}, top{0.9f, 0.9f, 0.9f, 0.2f};
    const Px<float> body = inGroup(blendSse41<float>, M::PremultipliedOver, bottom, top, 1);
    const Px<float> alone = simdtest::alone(blendSse41<float>, M::PremultipliedOver, bottom, top, 1);
    for (int ch = 0; ch < 3; ++ch) {
        EXPECT_TRUE(valueMatches(body[ch], 0.6f)) << "four-pixel body, channel " << ch;
        EXPECT_TRUE(valueMatches(alone[ch], 0.48f, 6e-8f)) << "pixel alone, channel " << ch;
    }
    EXPECT_NEAR(body[3], -0.2f, 1e-7f);
    EXPECT_TRUE(valueMatches(alone[3], body[3])) << "alpha alone against the body's";
}

}  // namespace

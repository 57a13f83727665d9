// Float add-alpha and premultiplied-over of the SSE4.1 build: worked pixels
// to the last bit on the four-pixel body and alone, and the two inputs on
// which a pixel alone parts from the body.
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/image/blend/sse41/FloatBlendCases.h"

namespace {

using namespace simdtest;
using M = BlendMode;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(Sse41FloatAddAlphaOver, WorkedExamples) {
    expectOnBothPaths({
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
    std::vector<FloatCase> cases;
    const Px<float> bottom{0.3f, 0.6f, 0.9f, 0};
    for (M mode : {M::AddAlpha, M::PremultipliedOver}) {
        const std::string name = "mode " + std::to_string(int(mode));
        cases.push_back({name + ", top alpha 0", mode, bottom, {0.2f, 0.5f, 0.8f, 0}, 1, bottom});
        cases.push_back({name + ", op 0", mode, bottom, {0.2f, 0.5f, 0.8f, 1}, 0, bottom});
    }
    expectOnBothPaths(cases);
}

// The body bounds a sum that is not a number to 1, a pixel alone keeps it;
// both weigh the top by At'.
TEST(Sse41FloatAddAlphaOver, AddAlphaOverABottomAlphaThatIsNotANumber) {
    const Px<float> bottom{0.2f, 0.2f, 0.2f, kNaN}, top{0.6f, 0.6f, 0.6f, 0.5f};
    const Px<float> body = blendBody(M::AddAlpha, bottom, top, 1), alone = blendAlone(M::AddAlpha, bottom, top, 1);
    for (int ch = 0; ch < 3; ++ch) {
        EXPECT_TRUE(matches(body[ch], 0.40000004f, 0)) << "four-pixel body, channel " << ch;
        EXPECT_TRUE(matches(alone[ch], 0.40000004f, 0)) << "pixel alone, channel " << ch;
    }
    EXPECT_TRUE(matches(body[3], 1, 0)) << "four-pixel body alpha";
    EXPECT_TRUE(std::isnan(alone[3])) << "pixel alone alpha " << describe(alone[3]);
}

// Ab = -0.5 under At' = 0.2: Aout = -0.2. The body's g = 0 gives k'' = 0 and
// keeps Cb; a pixel alone takes k'' = At' and writes Cb × (1 - At').
TEST(Sse41FloatAddAlphaOver, OverAUnionAlphaBelowZeroWithATopThatCounts) {
    const Px<float> bottom{0.6f, 0.6f, 0.6f, -0.5f}, top{0.9f, 0.9f, 0.9f, 0.2f};
    const Px<float> body = blendBody(M::PremultipliedOver, bottom, top, 1);
    const Px<float> alone = blendAlone(M::PremultipliedOver, bottom, top, 1);
    for (int ch = 0; ch < 3; ++ch) {
        EXPECT_TRUE(matches(body[ch], 0.6f, 0)) << "four-pixel body, channel " << ch;
        EXPECT_TRUE(matches(alone[ch], 0.48f, 6e-8f)) << "pixel alone, channel " << ch;
    }
    EXPECT_NEAR(body[3], -0.2f, 1e-7f);
    EXPECT_TRUE(matches(alone[3], body[3], 0)) << "alpha alone against the body's";
}

}  // namespace

// Float premultiplied burn, dodge and difference of the SSE4.1 build:
// worked pixels to the last bit on the four-pixel body and alone, the t == 1
// guard, and a union alpha that gives no reciprocal.
#include <cmath>
#include <cstdint>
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

TEST(Sse41FloatPremultiplied, WorkedExamples) {
    expectEachPath<float>(blendSse41<float>, {
        {"burn: 1 - 0.2/0.3", M::ColorBurnPremultiplied, {0.8f, 0.8f, 0.8f, 1}, {0.3f, 0.3f, 0.3f, 1}, 1,
         {0.33333337f, 0.33333337f, 0.33333337f, 1}},
        {"dodge: 0.8/0.7 bounded by 1", M::ColorDodgePremultiplied, {0.8f, 0.8f, 0.8f, 1}, {0.3f, 0.3f, 0.3f, 1}, 1,
         {1, 1, 1, 1}},
        {"difference", M::DifferencePremultiplied, {0.8f, 0.8f, 0.8f, 1}, {0.3f, 0.3f, 0.3f, 1}, 1,
         {0.5f, 0.5f, 0.5f, 1}},
        {"burn goes below 0: r = 1 over Aout = 0.75", M::ColorBurnPremultiplied, {0, 0, 0, 0.5f}, {0, 0, 0, 0.5f}, 1,
         {-0.33333337f, -0.33333337f, -0.33333337f, 0.75f}},
        {"dodge goes above 1: r = 1 over Aout = 0.75", M::ColorDodgePremultiplied, {1, 1, 1, 0.5f}, {1, 1, 1, 0.5f},
         1, {1.3333334f, 1.3333334f, 1.3333334f, 0.75f}},
        // t == 1 makes the divisor 1 - t zero; the bottom of 1 makes that
        // quotient 0/0 in burn.
        {"burn: t = 1 gives 0 whatever the bottom", M::ColorBurnPremultiplied, {0, 0.3f, 1, 0.5f}, {0, 0, 0, 1}, 1,
         {0, 0, 0, 1}},
        {"dodge: t = 1 gives 1 whatever the bottom", M::ColorDodgePremultiplied, {0, 0.3f, 1, 0.5f}, {1, 1, 1, 1}, 1,
         {1, 1, 1, 1}},
        // t = 2, n = 0.5: q = 0.5 / (1 - 2) = -0.5 is used as it is.
        {"burn: a top below 0 is not guarded and goes above 1", M::ColorBurnPremultiplied, {0.5f, 0.5f, 0.5f, 1},
         {-1, -1, -1, 1}, 1, {1.5f, 1.5f, 1.5f, 1}},
        // -0 - (+0) is -0 in red; the sign is cleared.
        {"difference never gives -0", M::DifferencePremultiplied, {-0.0f, 0.5f, 0, 1}, {0, 0.5f, -0.0f, 1}, 1,
         {0, 0, 0, 1}},
    });
}

TEST(Sse41FloatPremultiplied, EmptyPairWritesBurnWhiteAndTheOthersBlack) {
    std::vector<Case<float>> cases;
    const struct {
        M mode;
        float colour;
    } modes[] = {{M::ColorBurnPremultiplied, 1}, {M::ColorDodgePremultiplied, 0}, {M::DifferencePremultiplied, 0}};
    for (const auto& m : modes) {
        const std::string name = "mode " + std::to_string(int(m.mode));
        const Px<float> bottom{0.3f, 0.6f, 0.9f, 0}, want{m.colour, m.colour, m.colour, 0};
        cases.push_back({name + ", top alpha 0", m.mode, bottom, {0.2f, 0.5f, 0.8f, 0}, 1, want});
        cases.push_back({name + ", op 0", m.mode, bottom, {0.2f, 0.5f, 0.8f, 1}, 0, want});
    }
    expectEachPath<float>(blendSse41<float>, cases);
}

// Ab = -0.5 under At' = 0.2 gives Aout = -0.2, and a bottom alpha that is not
// a number a union alpha that is not one either: g = 0 in both, so burn
// writes 1 and dodge and difference 0 (a zero of either sign), with alpha Aout
// alike on both paths.
TEST(Sse41FloatPremultiplied, UnionAlphaNotAboveZeroGivesNoWeight) {
    const Px<float> top{0.9f, 0.1f, 0.4f, 0.2f};
    const struct {
        const char* name;
        M mode;
        float bottomAlpha;
        float colour;
    } cases[] = {
        {"burn, Aout < 0", M::ColorBurnPremultiplied, -0.5f, 1},
        {"dodge, Aout < 0", M::ColorDodgePremultiplied, -0.5f, 0},
        {"difference, Aout < 0", M::DifferencePremultiplied, -0.5f, 0},
        {"burn, Aout NaN", M::ColorBurnPremultiplied, kNaN, 1},
        {"dodge, Aout NaN", M::ColorDodgePremultiplied, kNaN, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Px<float> bottom{0.5f, 0.3f, 0.8f, c.bottomAlpha};
        const Px<float> body = inGroup(blendSse41<float>, c.mode, bottom, top, 1),
                        alone = simdtest::alone(blendSse41<float>, c.mode, bottom, top, 1);
        for (int ch = 0; ch < 3; ++ch) {
            EXPECT_EQ(body[ch], c.colour) << "four-pixel body, channel " << ch;
            EXPECT_EQ(alone[ch], c.colour) << "pixel alone, channel " << ch;
        }
        if (std::isnan(c.bottomAlpha)) {
            EXPECT_TRUE(std::isnan(body[3])) << text(body[3]);
        } else {
            EXPECT_NEAR(body[3], -0.2f, 1e-7f);
        }
        EXPECT_TRUE(valueMatches(alone[3], body[3])) << "alpha alone against the body's";
    }
}

}  // namespace

// Tables of float pixels through the SSE4.1 entry: each case is checked on
// the four-pixel body and on the pixel computed alone, to the last bit unless
// it carries a tolerance for its colour (the alpha is always exact).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SimdBlendSupport.h"
#include "image/blend/BlendMode.h"

namespace simdtest {

using ZQ::Image::BlendMode;

struct FloatCase {
    std::string name;
    BlendMode mode;
    Px<float> bottom, top;
    float op;
    Px<float> want;          // a NaN channel stands for any NaN
    float tolerance = 0.0f;  // of the colour channels; 0: the same bits
};

inline float floatFromBits(uint32_t bits) {
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

inline uint32_t floatBits(float v) {
    uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

inline std::string describe(float v) {
    char text[48];
    std::snprintf(text, sizeof text, "%.9g (0x%08X)", double(v), unsigned(floatBits(v)));
    return text;
}

inline ::testing::AssertionResult matches(float got, float want, float tolerance) {
    const bool ok = std::isnan(want)   ? std::isnan(got)
                    : tolerance == 0.f ? floatBits(got) == floatBits(want)
                                       : !std::isnan(got) && std::fabs(got - want) <= tolerance;
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << describe(got) << ", want " << describe(want)
                                         << (tolerance == 0.f ? std::string(" exactly")
                                                              : " within " + describe(tolerance));
}

inline Px<float> blendBody(BlendMode mode, const Px<float>& bottom, const Px<float>& top, float op) {
    return fourPixelBody<float>(ZQ::Image::blendSse41<float>, int32_t(mode), bottom, top, op);
}

inline Px<float> blendAlone(BlendMode mode, const Px<float>& bottom, const Px<float>& top, float op) {
    return singlePixel<float>(ZQ::Image::blendSse41<float>, int32_t(mode), bottom, top, op);
}

inline void expectOnBothPaths(const std::vector<FloatCase>& cases) {
    for (const FloatCase& c : cases) {
        const Px<float> body = blendBody(c.mode, c.bottom, c.top, c.op);
        const Px<float> alone = blendAlone(c.mode, c.bottom, c.top, c.op);
        for (int ch = 0; ch < 4; ++ch) {
            const float tolerance = ch == 3 ? 0.f : c.tolerance;
            EXPECT_TRUE(matches(body[ch], c.want[ch], tolerance)) << c.name << ": four-pixel body, channel " << ch;
            EXPECT_TRUE(matches(alone[ch], c.want[ch], tolerance)) << c.name << ": pixel alone, channel " << ch;
        }
    }
}

// A top of no weight (op 0, or top alpha 0) leaves the bottom pixel as it is,
// and two empty pixels keep the bottom's colour.
inline std::vector<FloatCase> zeroWeightCases(std::initializer_list<BlendMode> modes, const Px<float>& bottom,
                                              const Px<float>& top) {
    std::vector<FloatCase> cases;
    for (BlendMode mode : modes) {
        const std::string name = "mode " + std::to_string(int(mode));
        Px<float> clearTop = top, clearBottom = bottom;
        clearTop[3] = 0, clearBottom[3] = 0;
        cases.push_back({name + ", op 0", mode, bottom, top, 0.f, bottom});
        cases.push_back({name + ", top alpha 0", mode, bottom, clearTop, 1.f, bottom});
        cases.push_back({name + ", both alphas 0", mode, clearBottom, clearTop, 1.f, clearBottom});
    }
    return cases;
}

}  // namespace simdtest

// Random pixels through the mode switch for every mode value, the 42 and some
// outside them, at every depth: each output alpha must follow its mode's
// rule exactly, as the frame quantises it. The rules are written out here
// from the modes' definitions, so a kernel that takes another road to its
// alpha (or the wrong alpha order, or the wrong kernel) shows up; the colour
// formulas are each family's own tests' business.
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "BlendTestSupport.h"
#include "image/blend/BlendPortable.h"

namespace {

using namespace ZQ::Image;

enum class Rule {
    Union,             // Aout, with At' = (At_raw·op)/W
    UnionDivideFirst,  // Aout, with At' = (At_raw/W)·op
    UnionSwapped,      // Aout with the inputs exchanged
    AddAlpha,          // Ab + At', capped at 1
    AlphaMask,         // At'·Ab, colour the bottom's
    LumaMask,          // (L·At')·Ab
    InverseAlphaMask,  // (1 - At')·Ab
    InverseLumaMask,   // (1 - L·At')·Ab
};

Rule ruleOf(int32_t mode) {
    switch (mode) {
    case 4:   // ColorBurnPremultiplied
    case 11:  // ColorDodgePremultiplied
    case 22:  // DifferencePremultiplied
        return Rule::UnionDivideFirst;
    case 30: return Rule::AlphaMask;
    case 31: return Rule::LumaMask;
    case 32: return Rule::InverseAlphaMask;
    case 33: return Rule::InverseLumaMask;
    case 34: return Rule::AddAlpha;
    case 41: return Rule::UnionSwapped;
    default: return Rule::Union;  // every other mode, and every value outside 0 to 41 (Normal)
    }
}

bool isMask(Rule rule) {
    return rule == Rule::AlphaMask || rule == Rule::LumaMask || rule == Rule::InverseAlphaMask ||
           rule == Rule::InverseLumaMask;
}

template <class T>
constexpr bool isFloat = std::is_same_v<T, float>;

template <class T>
constexpr float W = isFloat<T> ? 1.0f : float(std::numeric_limits<T>::max());

// The expected alpha, as a float before storing.
template <class T>
float expectedAlpha(Rule rule, const T* bottom, const T* top, float op) {
    auto norm = [](T c) { return isFloat<T> ? float(c) : float(c) / W<T>; };
    // At' in the order the frame forms it; float is At·op either way.
    auto effective = [&](T raw, bool divideFirst) {
        if constexpr (isFloat<T>) return raw * op;
        else return divideFirst ? (float(raw) / W<T>) * op : (float(raw) * op) / W<T>;
    };
    if (rule == Rule::UnionSwapped) std::swap(bottom, top);
    const float ab = norm(bottom[3]);
    const float at = effective(top[3], rule == Rule::UnionDivideFirst);
    // Luminance on raw values, then normalised.
    const float lum = ((0.3f * float(top[0]) + 0.59f * float(top[1])) + 0.11f * float(top[2])) / W<T>;
    switch (rule) {
    case Rule::Union:
    case Rule::UnionDivideFirst:
    case Rule::UnionSwapped: return (ab + at) - ab * at;
    case Rule::AddAlpha: {
        const float a = ab + at;
        return a > 1.0f ? 1.0f : a;
    }
    case Rule::AlphaMask: return at * ab;
    case Rule::LumaMask: return (lum * at) * ab;
    case Rule::InverseAlphaMask: return (1.0f - at) * ab;
    case Rule::InverseLumaMask: return (1.0f - lum * at) * ab;
    }
    return 0.0f;
}

// q(v) = trunc(v·W + 0.5), limited to [0, W], NaN to 0; float as computed.
template <class T>
T stored(float v) {
    if constexpr (isFloat<T>) {
        return v;
    } else {
        const float x = v * W<T> + 0.5f;
        if (!(x > 0.0f)) return 0;
        if (x >= W<T>) return T(W<T>);
        return T(x);
    }
}

template <class T>
T randomChannel(std::mt19937& rng, bool inRange) {
    const uint32_t pick = rng() % 16;
    if constexpr (isFloat<T>) {
        if (pick == 0) return 0.0f;
        if (pick == 1) return 1.0f;
        if (!inRange) {
            if (pick == 2) return std::numeric_limits<float>::quiet_NaN();
            if (pick == 3) return -std::numeric_limits<float>::infinity();
            if (pick == 4) return 1e30f;
            return std::uniform_real_distribution<float>(-0.5f, 1.5f)(rng);
        }
        return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
    } else {
        if (pick == 0) return 0;
        if (pick == 1) return T(W<T>);
        return T(rng());
    }
}

template <class T>
struct Row {
    static constexpr int32_t n = 2039;
    std::vector<T> channels = std::vector<T>(size_t(n) * 4);
    ImageView view() { return ImageView{Rect{0, 0, n, 1}, channels.data(), int64_t(channels.size() * sizeof(T))}; }
    const T* pixel(int32_t i) const { return channels.data() + 4 * i; }
};

template <class T>
Row<T> randomRow(std::mt19937& rng, bool inRange) {
    Row<T> row;
    for (T& c : row.channels) c = randomChannel<T>(rng, inRange);
    return row;
}

bool sameFloat(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

const int32_t kOutside[] = {-1, 42, 43, 1000, INT32_MIN, INT32_MAX};

std::vector<int32_t> everyModeValue() {
    std::vector<int32_t> modes;
    for (int32_t m = 0; m <= 41; ++m) modes.push_back(m);
    modes.insert(modes.end(), std::begin(kOutside), std::end(kOutside));
    return modes;
}

template <class T>
Row<T> blendThroughSwitch(int32_t mode, Row<T>& bottom, Row<T>& top, float op) {
    Row<T> out;
    blendtest::NoProgress progress;
    blendPortable<T>(BlendMode(mode), out.view(), SourceAccessor{bottom.view()}, SourceAccessor{top.view()},
                     Rect{0, 0, Row<T>::n, 1}, BlendOp{op}, progress);
    return out;
}

template <class T>
void expectAlphaRules(int32_t mode, float op, bool inRange, std::mt19937& rng) {
    SCOPED_TRACE(::testing::Message() << "mode " << mode << ", " << sizeof(T) * 8 << " bits, op " << op
                                      << (inRange ? ", inputs in range" : ""));
    const Rule rule = ruleOf(mode);
    Row<T> bottom = randomRow<T>(rng, inRange), top = randomRow<T>(rng, inRange);
    const Row<T> out = blendThroughSwitch<T>(mode, bottom, top, op);
    for (int32_t i = 0; i < Row<T>::n; ++i) {
        const T* b = bottom.pixel(i);
        const T* t = top.pixel(i);
        const T* o = out.pixel(i);
        const T want = stored<T>(expectedAlpha(rule, b, t, op));
        if constexpr (isFloat<T>) {
            ASSERT_TRUE(sameFloat(o[3], want)) << "pixel " << i << ": alpha " << o[3] << ", want " << want;
            if (inRange) {
                ASSERT_TRUE(o[3] >= 0.0f && o[3] <= 1.0f) << "pixel " << i << ": alpha " << o[3];
            }
        } else {
            ASSERT_EQ(+o[3], +want) << "pixel " << i;
        }
        if (isMask(rule)) {
            ASSERT_EQ(std::memcmp(o, b, 3 * sizeof(T)), 0) << "pixel " << i << ": the bottom's colour";
        }
    }
}

template <class T>
void sweepDepth() {
    std::mt19937 rng(4242);
    for (int32_t mode : everyModeValue()) {
        for (float op : {0.0f, 0.3f, 0.37f, 0.71f, 1.0f, 1.75f, -0.5f}) expectAlphaRules<T>(mode, op, false, rng);
        if constexpr (isFloat<T>)
            for (float op : {0.0f, 0.37f, 0.999f, 1.0f}) expectAlphaRules<T>(mode, op, true, rng);
    }
}

TEST(BlendAlphaRules, EightBit) { sweepDepth<uint8_t>(); }
TEST(BlendAlphaRules, SixteenBit) { sweepDepth<uint16_t>(); }
TEST(BlendAlphaRules, FloatExactAndInUnitRangeForInRangeInputs) { sweepDepth<float>(); }

}  // namespace

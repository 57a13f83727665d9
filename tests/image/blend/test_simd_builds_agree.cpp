// The SSE2, SSSE3 and SSE4.1 builds against each other on random pixels, at
// every depth, in every mode and at opacities 0, 0.3, 0.5 and 1: a row of
// groups of four (output on the 16-byte grid) and the same row of pixels
// alone (output off any grid the row could reach). Each mode has one lane
// formula and every build the same single-pixel forms, so float and 8-bit
// results agree to the bit on either path, but for SSE2's float Color and
// Luminosity pixels alone, whose clip bounds are taken in another order and
// so part from the others only where the shifted colour has a channel that
// is not a number (from a NaN or infinite input). At 16 bits
// SSE2 and SSSE3 share a conversion back and agree to the bit; SSE4.1
// rounds the scaled value to even directly, where theirs first adds -32768
// in single precision, which rounds values below 16384 to 1/512. So SSE4.1
// lies within one unit of them, only below 16384, and matches them exactly
// where a pixel alone is computed on raw values.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "image/blend/BlendSimdEntries.h"
#include "tests/image/blend/simd/LayoutTables.h"
#include "tests/image/blend/simd/Rows.h"

namespace {

using simdtest::Entry;
using simdtest::ImageShifts;
using simdtest::Px;

constexpr size_t kPixels = 1024;
constexpr float kOpacities[] = {0.0f, 0.3f, 0.5f, 1.0f};

template <class T>
struct Build {
    const char* name;
    Entry<T>* entry;
};

template <class T>
const std::array<Build<T>, 3> kBuilds = {{
    {"SSE2", &ZQ::Image::blendSse2<T>},
    {"SSSE3", &ZQ::Image::blendSsse3<T>},
    {"SSE4.1", &ZQ::Image::blendSse41<T>},
}};
constexpr size_t kSse2 = 0, kSsse3 = 1, kSse41 = 2;

template <class T>
T white() {
    return sizeof(T) == 4 ? T(1) : std::numeric_limits<T>::max();
}

// Anywhere in the channel's range; for floats now and then a little outside
// [0, 1], as float images may hold.
template <class T>
T anyValue(std::mt19937& random) {
    if constexpr (sizeof(T) == 4) {
        if (random() % 16 == 0) return std::uniform_real_distribution<float>(-0.5f, 2.0f)(random);
        return std::uniform_real_distribution<float>(0.0f, 1.0f)(random);
    } else {
        return T(random() % (uint32_t(white<T>()) + 1));
    }
}

// 0 and white often (alphas more often still), where the guards and clips act.
template <class T>
T anyChannel(std::mt19937& random, bool alpha) {
    const unsigned pick = unsigned(random() % (alpha ? 4 : 8));
    return pick == 0 ? T(0) : pick == 1 ? white<T>() : anyValue<T>(random);
}

// Pairs whose channels are often 0 or white, often equal to the other
// input's, and now and then grey.
template <class T>
void randomPairs(std::mt19937& random, std::vector<Px<T>>& bottom, std::vector<Px<T>>& top) {
    bottom.resize(kPixels), top.resize(kPixels);
    for (size_t i = 0; i < kPixels; ++i) {
        Px<T>& b = bottom[i];
        Px<T>& t = top[i];
        for (size_t c = 0; c < 4; ++c) {
            b[c] = anyChannel<T>(random, c == 3);
            t[c] = random() % 5 == 0 ? b[c] : anyChannel<T>(random, c == 3);
        }
        if (random() % 6 == 0) b[1] = b[2] = b[0];
        if (random() % 6 == 0) t[1] = t[2] = t[0];
    }
}

// One row of each build on one path: [build][pixel].
template <class T>
std::array<std::vector<Px<T>>, 3> eachBuild(int32_t mode, const std::vector<Px<T>>& bottom,
                                            const std::vector<Px<T>>& top, float op, bool alone) {
    std::array<std::vector<Px<T>>, 3> rows;
    for (size_t i = 0; i < 3; ++i)
        rows[i] = simdtest::blendRow<T>(*kBuilds<T>[i].entry, mode, bottom, top, op,
                                        alone ? simdtest::pixelsAlone<T>() : ImageShifts{});
    return rows;
}

// Where a pair of builds parts, with everything needed to see why.
template <class T>
struct Reporter {
    int32_t mode;
    float op;
    bool alone;
    const std::vector<Px<T>>& bottom;
    const std::vector<Px<T>>& top;
    const std::array<std::vector<Px<T>>, 3>& rows;
    int reported = 0;

    void fault(size_t i, size_t a, size_t b, const char* promise) {
        using simdtest::text;
        if (reported++ >= 3) return;
        ADD_FAILURE() << kBuilds<T>[a].name << " and " << kBuilds<T>[b].name << " part (" << promise << "): mode "
                      << mode << ", op " << op << (alone ? ", pixel alone" : ", group of four") << ", pixel " << i
                      << "\n  bottom " << text(bottom[i]) << "\n  top    " << text(top[i]) << "\n  "
                      << kBuilds<T>[a].name << ": " << text(rows[a][i]) << "\n  " << kBuilds<T>[b].name << ": "
                      << text(rows[b][i]);
    }
};

// Float and 8-bit: every build the same bits as SSE4.1 on both paths.
template <class T>
void expectBitIdentical(unsigned seed) {
    std::mt19937 random(seed);
    std::vector<Px<T>> bottom, top;
    for (int32_t mode = 0; mode <= 41; ++mode)
        for (float op : kOpacities) {
            randomPairs<T>(random, bottom, top);
            for (bool alone : {false, true}) {
                const auto rows = eachBuild<T>(mode, bottom, top, op, alone);
                Reporter<T> report{mode, op, alone, bottom, top, rows};
                for (size_t b : {kSse2, kSsse3})
                    for (size_t i = 0; i < kPixels; ++i)
                        if (!simdtest::samePixel(rows[b][i], rows[kSse41][i]))
                            report.fault(i, b, kSse41, "the same bits");
            }
        }
}

TEST(SimdBuildsAgree, FloatResultsAreTheSameBitsInEveryBuild) { expectBitIdentical<float>(41); }

TEST(SimdBuildsAgree, ByteResultsAreTheSameBitsInEveryBuild) { expectBitIdentical<uint8_t>(8); }

// Now and then a channel that is not a number or is infinite.
void sprinkleNonFinite(std::vector<Px<float>>& row, std::mt19937& random) {
    const float values[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    for (Px<float>& p : row)
        if (random() % 4 == 0) p[random() % 4] = values[random() % 3];
}

// Over such channels the groups of four still agree to the bit (any NaN
// matching any NaN), and so do the pixels alone, but for SSE2's Color and
// Luminosity: a top (inf, 0.5, 0.25) in Color shifts to (NaN, -inf, -inf),
// whose lowest channel is -inf in SSE2's order and NaN in the others'.
TEST(SimdBuildsAgree, FloatResultsAgreeOverNonFiniteChannelsButSse2ColourClipsAlone) {
    std::mt19937 random(1234);
    std::vector<Px<float>> bottom, top;
    for (int32_t mode = 0; mode <= 41; ++mode)
        for (float op : kOpacities) {
            randomPairs<float>(random, bottom, top);
            sprinkleNonFinite(bottom, random);
            sprinkleNonFinite(top, random);
            for (bool alone : {false, true}) {
                const auto rows = eachBuild<float>(mode, bottom, top, op, alone);
                Reporter<float> report{mode, op, alone, bottom, top, rows};
                for (size_t b : {kSse2, kSsse3}) {
                    if (alone && b == kSse2 && (mode == 28 || mode == 29)) continue;
                    for (size_t i = 0; i < kPixels; ++i)
                        if (!simdtest::samePixel(rows[b][i], rows[kSse41][i]))
                            report.fault(i, b, kSse41, "the same bits");
                }
            }
        }
}

// 16-bit pixels alone whose form works on raw values, not on lanes.
bool rawAlone(int32_t mode) { return !simdlayout::lanesAlone(mode); }

// SSE4.1's word against the biased conversion's: the same, or one apart where
// both lie at or below 16384 (from 16384 up, y - 32768 is exact).
bool withinBiasedRounding(const Px<uint16_t>& biased, const Px<uint16_t>& direct) {
    for (size_t c = 0; c < 4; ++c) {
        const int a = biased[c], b = direct[c];
        if (a == b) continue;
        if (std::abs(a - b) > 1 || std::max(a, b) > 16384) return false;
    }
    return true;
}

TEST(SimdBuildsAgree, WordResultsOfSse2AndSsse3AreTheSameAndWithinTheBiasedRoundingOfSse41) {
    std::mt19937 random(16);
    std::vector<Px<uint16_t>> bottom, top;
    for (int32_t mode = 0; mode <= 41; ++mode)
        for (float op : kOpacities) {
            randomPairs<uint16_t>(random, bottom, top);
            for (bool alone : {false, true}) {
                const auto rows = eachBuild<uint16_t>(mode, bottom, top, op, alone);
                Reporter<uint16_t> report{mode, op, alone, bottom, top, rows};
                const bool exact = alone && rawAlone(mode);
                for (size_t i = 0; i < kPixels; ++i) {
                    if (rows[kSsse3][i] != rows[kSse2][i]) report.fault(i, kSsse3, kSse2, "the same words");
                    for (size_t b : {kSse2, kSsse3}) {
                        if (exact && rows[b][i] != rows[kSse41][i])
                            report.fault(i, b, kSse41, "the same words from raw values");
                        else if (!exact && !withinBiasedRounding(rows[b][i], rows[kSse41][i]))
                            report.fault(i, b, kSse41, "one unit apart at most, only below 16384");
                    }
                }
            }
        }
}

}  // namespace

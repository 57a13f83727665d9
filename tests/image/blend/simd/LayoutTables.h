// The image layouts over which every mode of a SIMD build is checked, per
// depth: widths around a group of four, images off the 16-byte grid, rows
// whose alignment changes, rows stored bottom-up, bounds larger than the band
// and output in place over either input; and the pairs of each depth whose
// two paths part, so that a pixel shows which path took it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tests/image/blend/simd/Pixels.h"

namespace simdlayout {

using simdtest::Px;

constexpr int32_t kBandX = 7, kBandY = -3;
constexpr int32_t kWidths[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 31, 32, 33};
constexpr int32_t kMaxWidth = 33, kMaxRows = 4, kMaxMargin = 3;
constexpr int32_t kRightMargin = 2, kBottomMargin = 1;

// Where one image's pixels lie in memory.
struct Placement {
    size_t shift = 0;        // bytes off the 16-byte grid
    size_t padBytes = 0;     // added to each row, so that the rows' alignment changes
    bool bottomUp = false;   // rows stored last first, so rowBytes is negative
    int32_t marginLeft = 0;  // bounds wider than the band on the left ...
    int32_t marginTop = 0;   // ... and above it
};

enum class Output { Separate, OverBottom, OverTop };

struct Layout {
    const char* name;
    Placement output, bottom, top;
    Output where;
    int32_t rows;
    float op;
};

// Modes whose single pixels run the lane formula: alone is grouped, bit for bit.
inline bool lanesAlone(int32_t mode) {
    return mode != 1 && mode != 6 && mode != 8 && mode != 13 && mode != 15 && !(mode >= 26 && mode <= 35);
}

// What differs by depth: the layouts that make sense for the pixel size, and
// pairs that part the two paths.
template <class T>
struct Depth;

template <>
struct Depth<float> {
    static std::vector<std::array<Px<float>, 2>> partingPairs() { return {}; }
    static const std::vector<Layout>& layouts() {
        static const std::vector<Layout> table = {
            {"all aligned", {}, {}, {}, Output::Separate, 1, 1.0f},
            {"output off the grid by 4", {4}, {}, {}, Output::Separate, 2, 0.6f},
            {"output off by 8", {8, 0, false, 1, 1}, {}, {}, Output::Separate, 2, 1.0f},
            {"output off by 12", {12, 0, false, 0, 2}, {0, 0, false, 3, 0}, {0, 0, false, 1, 1}, Output::Separate, 2,
             0.6f},
            {"bottom off by 4, top aligned", {}, {4, 0, false, 2, 1}, {}, Output::Separate, 2, 0.6f},
            {"top off by 8, bottom aligned", {0, 0, false, 1, 0}, {}, {8, 0, false, 0, 3}, Output::Separate, 2, 1.0f},
            {"both sources off the grid", {}, {12}, {4, 0, false, 3, 3}, Output::Separate, 3, 0.6f},
            {"rows alternate alignment", {0, 8}, {0, 4}, {0, 8}, Output::Separate, 4, 0.6f},
            {"output bottom-up", {0, 0, true, 1, 1}, {}, {}, Output::Separate, 3, 0.6f},
            {"sources bottom-up, one off the grid", {}, {0, 0, true, 2, 2}, {8, 0, true}, Output::Separate, 3, 1.0f},
            {"everything bottom-up, rows alternating", {4, 8, true, 3, 1}, {0, 24, true}, {12, 40, true, 1, 0},
             Output::Separate, 4, 0.6f},
            {"in place over the bottom", {}, {0, 0, false, 2, 1}, {4}, Output::OverBottom, 3, 0.6f},
            {"in place over the bottom, off the grid", {}, {4, 8, false, 1, 0}, {}, Output::OverBottom, 3, 1.0f},
            {"in place over the top", {}, {8}, {0, 0, false, 3, 2}, Output::OverTop, 3, 0.6f},
            {"in place over the top, bottom-up", {}, {}, {0, 8, true, 1, 1}, Output::OverTop, 4, 0.6f},
        };
        return table;
    }
};

template <>
struct Depth<uint8_t> {
    // Half units that the loop rounds to even and single pixels round up, the
    // two luma sums of the mask modes, lumas that tie, and a grey whose clip
    // in the colour modes divides 0 by 0.
    static std::vector<std::array<Px<uint8_t>, 2>> partingPairs() {
        return {
            {{{10, 20, 30, 255}, {255, 0, 0, 255}}},     // LumaMask, InverseLumaMask
            {{{40, 40, 40, 255}, {28, 42, 62, 255}}},    // DarkerColor
            {{{48, 48, 48, 255}, {36, 50, 70, 255}}},    // LighterColor
            {{{5, 7, 9, 255}, {0, 0, 0, 255}}},          // Darken, DarkerColor at 0.5
            {{{10, 20, 30, 26}, {200, 100, 50, 255}}},   // Color's alpha at 0.5
            {{{255, 0, 0, 255}, {100, 100, 100, 255}}},  // Saturation
            {{{10, 20, 30, 255}, {40, 50, 60, 1}}},      // AlphaMask, InverseAlphaMask at 0.5
            {{{10, 20, 30, 255}, {40, 50, 60, 5}}},      // AlphaMask at 0.5
            {{{193, 193, 193, 255}, {0, 0, 0, 255}}},    // Luminosity
        };
    }
    static const std::vector<Layout>& layouts() {
        static const std::vector<Layout> table = {
            {"all aligned", {}, {}, {}, Output::Separate, 1, 1.0f},
            {"output off the grid by 1", {1}, {}, {}, Output::Separate, 2, 0.5f},
            {"output off by 2", {2, 0, false, 1, 1}, {}, {}, Output::Separate, 2, 1.0f},
            {"output off by 3, sources off by 5 and 0", {3}, {5}, {0, 0, false, 2, 0}, Output::Separate, 2, 0.5f},
            {"output off by 4: a head of three", {4}, {}, {}, Output::Separate, 2, 0.5f},
            {"output off by 8", {8, 0, false, 1, 1}, {}, {}, Output::Separate, 2, 1.0f},
            {"output off by 12", {12, 0, false, 0, 2}, {0, 0, false, 3, 0}, {0, 0, false, 1, 1}, Output::Separate, 2,
             0.5f},
            {"all off by 4: aligned loads after the head", {4}, {4, 0, false, 1, 0}, {4}, Output::Separate, 2, 0.5f},
            {"output and bottom off by 4, top aligned", {4}, {4}, {}, Output::Separate, 2, 1.0f},
            {"bottom off by 4, top aligned", {}, {4, 0, false, 2, 1}, {}, Output::Separate, 2, 0.5f},
            {"top off by 8, bottom aligned", {0, 0, false, 1, 0}, {}, {8, 0, false, 0, 3}, Output::Separate, 2, 1.0f},
            {"sources off by 1 and 3", {}, {1}, {3, 0, false, 3, 3}, Output::Separate, 3, 0.5f},
            {"rows alternate alignment", {0, 4}, {0, 8}, {0, 12}, Output::Separate, 4, 0.5f},
            {"rows leave and rejoin 4-byte alignment", {0, 2}, {0, 1}, {0, 3}, Output::Separate, 4, 1.0f},
            {"output bottom-up", {0, 0, true, 1, 1}, {}, {}, Output::Separate, 3, 0.5f},
            {"sources bottom-up, one off the grid", {}, {0, 0, true, 2, 2}, {8, 0, true}, Output::Separate, 3, 1.0f},
            {"everything bottom-up, rows changing", {4, 4, true, 3, 1}, {1, 24, true}, {12, 40, true, 1, 0},
             Output::Separate, 4, 0.5f},
            {"in place over the bottom", {}, {0, 0, false, 2, 1}, {4}, Output::OverBottom, 3, 0.5f},
            {"in place over the bottom, off by 4", {}, {4, 8, false, 1, 0}, {}, Output::OverBottom, 3, 1.0f},
            {"in place over the bottom, off by 2", {}, {2}, {5}, Output::OverBottom, 2, 0.5f},
            {"in place over the top", {}, {8}, {0, 0, false, 3, 2}, Output::OverTop, 3, 0.5f},
            {"in place over the top, bottom-up", {}, {}, {12, 4, true, 1, 1}, Output::OverTop, 4, 0.5f},
        };
        return table;
    }
};

template <>
struct Depth<uint16_t> {
    // A product of half a unit, which the groups round to even and the mask
    // modes' single pixels round up (AlphaMask at opacity 0.5: 0 grouped, 1
    // alone).
    static std::vector<std::array<Px<uint16_t>, 2>> partingPairs() {
        return {{{{10, 20, 30, 65535}, {40000, 50000, 60000, 1}}}};
    }
    static const std::vector<Layout>& layouts() {
        static const std::vector<Layout> table = {
            {"all aligned", {}, {}, {}, Output::Separate, 1, 1.0f},
            {"output off the grid by 2", {2}, {}, {}, Output::Separate, 2, 0.5f},
            {"output off by 4", {4, 0, false, 1, 1}, {}, {}, Output::Separate, 2, 1.0f},
            {"output off by 8", {8, 0, false, 1, 1}, {}, {}, Output::Separate, 2, 0.5f},
            {"output off by 12", {12, 0, false, 0, 2}, {0, 0, false, 3, 0}, {0, 0, false, 1, 1}, Output::Separate, 2,
             1.0f},
            {"bottom off by 8, top aligned", {}, {8, 0, false, 2, 1}, {}, Output::Separate, 2, 0.5f},
            {"top off by 2, bottom aligned", {0, 0, false, 1, 0}, {}, {2, 0, false, 0, 3}, Output::Separate, 2, 1.0f},
            {"sources off by 4 and 12", {}, {4}, {12, 0, false, 3, 3}, Output::Separate, 3, 0.5f},
            {"rows alternate alignment", {0, 8}, {0, 4}, {0, 8}, Output::Separate, 4, 0.5f},
            {"output bottom-up", {0, 0, true, 1, 1}, {}, {}, Output::Separate, 3, 0.5f},
            {"sources bottom-up, one off the grid", {}, {0, 0, true, 2, 2}, {8, 0, true}, Output::Separate, 3, 1.0f},
            {"everything bottom-up, rows alternating", {8, 8, true, 3, 1}, {2, 24, true}, {12, 40, true, 1, 0},
             Output::Separate, 4, 0.5f},
            {"in place over the bottom", {}, {0, 0, false, 2, 1}, {4}, Output::OverBottom, 3, 0.5f},
            {"in place over the bottom, off by 8", {}, {8, 8, false, 1, 0}, {}, Output::OverBottom, 3, 1.0f},
            {"in place over the top", {}, {8}, {0, 0, false, 3, 2}, Output::OverTop, 3, 0.5f},
            {"in place over the top, bottom-up, off by 2", {}, {}, {2, 8, true, 1, 1}, Output::OverTop, 4, 0.5f},
        };
        return table;
    }
};

}  // namespace simdlayout

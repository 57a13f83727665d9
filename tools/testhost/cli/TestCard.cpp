#include "tools/testhost/cli/TestCard.h"

namespace cli {
namespace {

struct Rgb {
    float r, g, b;
};

const Rgb kBars[] = {{1, 1, 1}, {1, 1, 0}, {0, 1, 1}, {0, 1, 0}, {1, 0, 1}, {1, 0, 0}, {0, 0, 1}, {0, 0, 0}};
// Near black and near white, where a crushed or clipped effect shows first.
const float kPatches[] = {0.0f, 0.025f, 0.05f, 0.075f, 0.1f, 0.9f, 0.925f, 0.95f, 0.975f, 1.0f};

// Which of `count` equal columns x falls in.
int column(int x, int width, int count) { return int(long(x) * count / width); }

Rgb cardColour(int x, int y, int width, int height) {
    const long row = long(y) * 20 / height;  // twentieths of the height
    if (row < 10) return kBars[column(x, width, 8)];
    if (row < 13) {
        const float v = width > 1 ? float(x) / float(width - 1) : 0.0f;
        return {v, v, v};
    }
    if (row < 16) {
        const float v = float(column(x, width, 11)) / 10.0f;
        return {v, v, v};
    }
    const float v = kPatches[column(x, width, 10)];
    return {v, v, v};
}

}  // namespace

Picture testCard(int width, int height) {
    Picture card(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgb c = cardColour(x, y, width, height);
            float* p = card.pixel(x, y);
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = 1.0f;
        }
    return card;
}

}  // namespace cli

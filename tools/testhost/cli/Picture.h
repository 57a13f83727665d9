// An image as files and the test card hold it before it becomes a clip's
// frame: straight RGBA floats, white 1.0, rows from the top down.
#pragma once

#include <cstddef>
#include <vector>

namespace cli {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<float> rgba;  // width * height * 4

    Picture() = default;
    Picture(int w, int h) : width(w), height(h), rgba(size_t(w) * size_t(h) * 4, 0.0f) {}
    float* pixel(int x, int y) { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    const float* pixel(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

}  // namespace cli

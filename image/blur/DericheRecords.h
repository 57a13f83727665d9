// The plain records a line filter receives: the coefficients of one blur
// direction as numbers and a pointer, and where the lines lie in memory.
// Only plain data, so every instruction-set build can include it.
#pragma once

#include <cstdint>

namespace ZQ::Image {

// The order of one blur direction; other values smooth, without edge means.
namespace DericheOrder {
enum : int32_t { Gaussian = 0, FirstDerivative = 1, SecondDerivative = 2 };
}

struct DericheTerms {
    const double* taps = nullptr;  // k = 0 at the line's end
    int64_t tapCount = 0;
    double n0 = 0, n1 = 0, n2 = 0, n3 = 0;
    double m1 = 0, m2 = 0, m3 = 0, m4 = 0;
    double d1 = 0, d2 = 0, d3 = 0, d4 = 0;
    double norm = 1;
    int32_t order = DericheOrder::Gaussian;
};

// Most lines one call filters side by side.
constexpr int32_t kMaxDericheLines = 64;

// Lines filtered side by side, each with the same count, output window and
// strides: sample i of line l lies at start + i * stride + l * lineStep, in
// bytes. The caller guarantees 0 <= offset, offset + n <= count and a work
// buffer of count * lines samples.
struct DericheLines {
    int32_t count = 0;   // samples of each input line
    int32_t n = 0;       // samples written per line
    int32_t offset = 0;  // the input sample that becomes output sample 0
    int64_t inStride = 0;
    int64_t outStride = 0;
    int32_t lines = 1;  // 1 .. kMaxDericheLines
    int64_t inLineStep = 0;
    int64_t outLineStep = 0;
};

// The sample formats of the line filters.
enum class DericheSamples : int32_t { Float, Bits16, Bits16White32768, Bits8 };

}  // namespace ZQ::Image

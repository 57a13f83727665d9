// Row kernels between straight and premultiplied RGBA, one per channel type.
// Pixels may sit at any address and input may be output, so every channel
// goes through memcpy and is read before the same place is written.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "image/ImageView.h"
#include "image/PointRows.h"
#include "image/Progress.h"
#include "image/Rect.h"

namespace ZQ::Image {

// The kernels take no parameters; the record keeps their shape uniform.
struct AlphaOp {
    uint8_t unused = 0;
};

namespace alpha_detail {

using namespace point_rows;

// Colour channels through convert(C, factor), alpha copied last.
template <class T, class Convert>
void convertPixel(unsigned char* out, const unsigned char* in, float factor, Convert convert) {
    for (int c = 0; c < 3; ++c) store<T>(out + c * sizeof(T), convert(load<T>(in + c * sizeof(T)), factor));
    store<T>(out + 3 * sizeof(T), load<T>(in + 3 * sizeof(T)));
}

}  // namespace alpha_detail

template <class T>
void premultRows(const ImageView& output, const SourceAccessor& input, const Rect& band, const AlphaOp&,
                 Progress& progress) {
    using namespace alpha_detail;
    walkRows<T>(output, input, band, progress, [](unsigned char* out, const unsigned char* in) {
        const T A = load<T>(in + 3 * sizeof(T));
        if constexpr (std::is_same_v<T, float>) {
            convertPixel<T>(out, in, A, [](float C, float a) { return C * a; });
        } else {
            const float a = float(A) / white<T>();
            convertPixel<T>(out, in, a, [](T C, float k) {
                const float scaled = float(C) * k;
                return T(uint32_t(scaled + 0.5f));  // never above C
            });
        }
    });
}

// A colour above its alpha saturates to white instead of keeping the low bits.
template <class T>
void unmultRows(const ImageView& output, const SourceAccessor& input, const Rect& band, const AlphaOp&,
                Progress& progress) {
    using namespace alpha_detail;
    walkRows<T>(output, input, band, progress, [](unsigned char* out, const unsigned char* in) {
        const T A = load<T>(in + 3 * sizeof(T));
        if constexpr (std::is_same_v<T, float>) {
            // A NaN alpha fails the test too and leaves the colour as it is.
            const float k = A > 0.0f ? 1.0f / A : 1.0f;
            if (k <= std::numeric_limits<float>::max())
                convertPixel<T>(out, in, k, [](float C, float f) { return C * f; });
            else  // below about 2.9e-39 the reciprocal overflows: divide instead
                convertPixel<T>(out, in, A, [](float C, float a) { return C / a; });
        } else {
            const float a = float(A) / white<T>();
            const float k = a > 0.0f ? 1.0f / a : 1.0f;
            convertPixel<T>(out, in, k, [](T C, float f) {
                const float scaled = float(C) * f;
                const float rounded = scaled + 0.5f;
                return rounded >= white<T>() ? T(~T(0)) : T(uint32_t(rounded));
            });
        }
    });
}

using AlphaRowKernel = void(const ImageView&, const SourceAccessor&, const Rect&, const AlphaOp&, Progress&);

inline constexpr auto& premultRows8 = premultRows<uint8_t>;
inline constexpr auto& premultRows16 = premultRows<uint16_t>;
inline constexpr auto& premultRowsFloat = premultRows<float>;
inline constexpr auto& unmultRows8 = unmultRows<uint8_t>;
inline constexpr auto& unmultRows16 = unmultRows<uint16_t>;
inline constexpr auto& unmultRowsFloat = unmultRows<float>;

}  // namespace ZQ::Image

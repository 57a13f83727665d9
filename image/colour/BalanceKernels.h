// The portable levels kernels, one template per variant over the channel type
// (uint8_t, uint16_t, float). Integer results truncate; alpha is copied.
// Pixels go through memcpy (any alignment) and each channel is read before
// its place is written, so output may be the input's own pixels.
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "image/PointRows.h"
#include "image/ImageView.h"
#include "image/Progress.h"
#include "image/Rect.h"

namespace ZQ::Image {

// offset is already in units of the channel (times 255, 65535 or 1).
struct BalanceOp {
    float scale = 1.0f;
    float offset = 0.0f;
    float power = 1.0f;  // gamma variants only
};

namespace balance_detail {

template <class T>
T integerResult(float v) {
    constexpr float W = point_rows::white<T>();
    if (!(v >= 0.0f)) return T(0);  // NaN too
    if (v > W) return T(W);
    return T(uint32_t(v));
}

template <class T, bool clamp, bool gamma>
T channel(T stored, const BalanceOp& op) {
    const float x = float(stored);
    if constexpr (std::is_same_v<T, float>) {
        const float v = (gamma ? std::pow(x, op.power) : x) * op.scale + op.offset;
        if constexpr (clamp) {
            if (v < 0.0f) return 0.0f;
            return v > 1.0f ? 1.0f : v;
        } else {
            return v >= 0.0f || std::isnan(v) ? v : 0.0f;
        }
    } else {
        constexpr float W = point_rows::white<T>();
        const float v = gamma ? std::pow(x / W, op.power) * op.scale * W + op.offset : x * op.scale + op.offset;
        return integerResult<T>(v);
    }
}

template <class T, bool clamp, bool gamma>
void rows(const ImageView& output, const SourceAccessor& input, const Rect& band, const BalanceOp& op,
          Progress& progress) {
    using namespace point_rows;
    walkRows<T>(output, input, band, progress, [&op](unsigned char* out, const unsigned char* in) {
        for (int c = 0; c < 3; ++c)
            store<T>(out + c * sizeof(T), channel<T, clamp, gamma>(load<T>(in + c * sizeof(T)), op));
        store<T>(out + 3 * sizeof(T), load<T>(in + 3 * sizeof(T)));
    });
}

}  // namespace balance_detail

template <class T>
void balanceLinearRows(const ImageView& output, const SourceAccessor& input, const Rect& band, const BalanceOp& op,
                       Progress& progress) {
    balance_detail::rows<T, false, false>(output, input, band, op, progress);
}

template <class T>
void balanceClampLinearRows(const ImageView& output, const SourceAccessor& input, const Rect& band,
                            const BalanceOp& op, Progress& progress) {
    balance_detail::rows<T, true, false>(output, input, band, op, progress);
}

template <class T>
void balanceGammaRows(const ImageView& output, const SourceAccessor& input, const Rect& band, const BalanceOp& op,
                      Progress& progress) {
    balance_detail::rows<T, false, true>(output, input, band, op, progress);
}

template <class T>
void balanceClampGammaRows(const ImageView& output, const SourceAccessor& input, const Rect& band,
                           const BalanceOp& op, Progress& progress) {
    balance_detail::rows<T, true, true>(output, input, band, op, progress);
}

using BalanceRowKernel = void(const ImageView&, const SourceAccessor&, const Rect&, const BalanceOp&, Progress&);

}  // namespace ZQ::Image

// Multiplies each colour channel by its pixel's alpha; the effect's last
// step when the host wants premultiplied output.
#pragma once

#include <cstdint>

#include "image/AlphaBand.h"
#include "image/Filter.h"

namespace ZQ::Image {

class PremultAlphaFilter : public Filter {
public:
    explicit PremultAlphaFilter(FilterBase* input);

    const char* name() const override;
    bool canProcessInPlace(int64_t inputIndex) const override;
    void renderBand(const Rect* band, int64_t threadTag) override;
};

inline constexpr auto& premultBand8 = alphaBand<&premultRows<uint8_t>>;
inline constexpr auto& premultBand16 = alphaBand<&premultRows<uint16_t>>;
inline constexpr auto& premultBandFloat = alphaBand<&premultRows<float>>;

}  // namespace ZQ::Image

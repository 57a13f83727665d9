// Divides each colour channel by its pixel's alpha; the effect's first step
// over a premultiplied source.
#pragma once

#include <cstdint>

#include "image/AlphaBand.h"
#include "image/Filter.h"

namespace ZQ::Image {

class UnmultAlphaFilter : public Filter {
public:
    explicit UnmultAlphaFilter(FilterBase* input);

    const char* name() const override;
    bool canProcessInPlace(int64_t inputIndex) const override;
    void renderBand(const Rect* band, int64_t threadTag) override;
};

inline constexpr auto& unmultBand8 = alphaBand<&unmultRows<uint8_t>>;
inline constexpr auto& unmultBand16 = alphaBand<&unmultRows<uint16_t>>;
inline constexpr auto& unmultBandFloat = alphaBand<&unmultRows<float>>;

}  // namespace ZQ::Image

/*
 * Counts clip-type records in order, so n of 0 never matches and always throws.
 */
#include "host/ofx/ClipRecords.h"

#include <stdexcept>

namespace ZQ::Host::OFX {

Param::Parameters::Index clipRecordIndex(const Param::Parameters& params, uint64_t n) {
    uint64_t seen = 0;
    for (size_t i = 0; i < params.records.size(); ++i)
        if (params.records[i].type == Param::ParamTypeClip && ++seen == n) return i;
    throw std::invalid_argument("Invalid layer");
}

}  // namespace ZQ::Host::OFX

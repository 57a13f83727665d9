// Extra input clips are parameter records of type clip; clip n (from 1) is
// the n-th such record.
#pragma once

#include <cstdint>

#include "host/param/Parameters.h"

namespace ZQ::Host::OFX {

// Throws std::invalid_argument "Invalid layer" when there is no such record.
Param::Parameters::Index clipRecordIndex(const Param::Parameters& params, uint64_t n);

}  // namespace ZQ::Host::OFX

// The flash effect's four parameters: their records, read back by these
// indices, and the table that gives each its script name.
#pragma once

#include <cstdint>

#include "host/ofx/ParamDescriptor.h"
#include "host/param/ParamRecord.h"

namespace ZQ::Host::Param {
class Parameters;
}

// Record indices; every action describes into a fresh set, so they hold.
enum QuirkParam : uint64_t {
    QuirkParamTime = 0,      // "Quirk Time": mean gap in frames between flashes
    QuirkParamRandom = 1,    // "Random Quirk": per cent of that gap that varies
    QuirkParamIncrease = 2,  // "Increase Quirky": smaller blur, darker matte
    QuirkParamUnmasked = 3,  // "Unmasked": plain source on flash frames, clear otherwise
};

inline constexpr ZQ::Host::OFX::ParamDescriptor kQuirkParamDescriptors[] = {
    {ZQ::Host::Param::fourCC("SXti"), "quirkTime", nullptr, nullptr, nullptr},
    {ZQ::Host::Param::fourCC("SXrn"), "randomQuirk", nullptr, nullptr, nullptr},
    {ZQ::Host::Param::fourCC("SXic"), "increaseQuirky", nullptr, nullptr, nullptr},
    {ZQ::Host::Param::fourCC("SXmk"), "unmasked", nullptr, nullptr, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr},
};

// Appends the four records after whatever the set already holds.
void appendQuirkRecords(ZQ::Host::Param::Parameters& params);

// One parameter of an effect: how the host shows it and, in memory, its value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/param/ParamTypes.h"
#include "host/param/ParamValue.h"

namespace ZQ::Host::Param {

struct ParamRecord {
    int32_t type = ParamTypeChoice;
    std::string name;
    uint32_t code = 0;  // four characters, first one most significant; 0: none
    std::vector<int32_t> intList;
    std::vector<std::string> options;  // choice labels, in order
    ParamValue value;
    ParamValue defaultValue;
    ParamValue displayMin;
    ParamValue displayMax;
    ParamValue minimum;
    ParamValue maximum;
    uint32_t flags = 0;
    double factor = 1.0;
};

// A four-character code written as text, e.g. fourCC("SXti").
constexpr uint32_t fourCC(const char (&c)[5]) {
    return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8 |
           uint32_t(uint8_t(c[3]));
}

}  // namespace ZQ::Host::Param

// A row of an effect's parameter table: what the host sees of a parameter
// whose record carries the row's four-character code. Code 0 ends a table.
#pragma once

#include <cstdint>

namespace ZQ::Host::OFX {

struct ParamDescriptor {
    uint32_t code;
    const char* scriptName;
    const char* label;
    const char* rowColumnLabel;  // for hosts that lay pages out in rows and columns
    const char* hint;
};

}  // namespace ZQ::Host::OFX

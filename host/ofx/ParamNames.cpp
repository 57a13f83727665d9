// The look-up rules that name, label and hint a record in the host.
#include "host/ofx/Parameters.h"

namespace ZQ::Host::OFX {
namespace {

// Calls `take` on each row with the record's code until it answers true.
template <class Take>
void scanRows(const ParamDescriptor* table, const Param::ParamRecord& record, Take take) {
    if (!table || record.code == 0) return;
    for (const ParamDescriptor* row = table; row->code != 0; ++row)
        if (row->code == record.code && take(*row)) return;
}

}  // namespace

std::string ofxParamName(const ParamDescriptor* table, const Param::ParamRecord& record) {
    const char* name = nullptr;
    scanRows(table, record, [&](const ParamDescriptor& row) { return (name = row.scriptName) != nullptr; });
    return name ? std::string(name) : record.name;
}

std::string paramLabel(const ParamDescriptor* table, const Param::ParamRecord& record, bool rowColumnHost) {
    const char* label = nullptr;
    scanRows(table, record, [&](const ParamDescriptor& row) {
        label = rowColumnHost && row.rowColumnLabel ? row.rowColumnLabel : row.label;
        return label != nullptr;
    });
    return label ? std::string(label) : record.name;
}

const char* paramHint(const ParamDescriptor* table, const Param::ParamRecord& record) {
    const char* hint = nullptr;
    // Only the first row with the code counts, with or without a hint.
    scanRows(table, record, [&](const ParamDescriptor& row) {
        hint = row.hint;
        return true;
    });
    return hint;
}

}  // namespace ZQ::Host::OFX

// Value texts of the preset file: how a record's value is written on its
// line, and how a line's value text is read back into a record.
#pragma once

#include <string>

#include "host/param/ParamRecord.h"

namespace ZQ::Host::Param {

// Whether the preset file holds a line for the record.
bool presetHasLine(const ParamRecord& record);

// The record's value as its line writes it, after the key and ": ".
std::string presetValueText(const ParamRecord& record);

// Sets the record's value from a trimmed value text. A text that does not
// parse for the record's type leaves the value as it was.
void applyPresetValue(ParamRecord& record, const std::string& text);

}  // namespace ZQ::Host::Param

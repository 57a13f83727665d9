// A small model of the preset format, written apart from the reader it
// checks: which bytes of a value block a record's type uses, the file as
// lines, and what each record must hold after a read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/param/Parameters.h"

namespace fuzz {

using ZQ::Host::Param::ParamValue;
using ZQ::Host::Param::Parameters;

size_t numberBytes(int32_t type);  // leading bytes of `numbers` that hold the value
bool usesText(int32_t type);
bool hasValue(int32_t type);
int doubleCells(int32_t type);
bool sameUsed(int32_t type, const ParamValue& a, const ParamValue& b);  // the bytes the type uses

std::vector<std::string> linesOf(const std::string& bytes);  // split at line feeds
bool tooLong(const std::string& line);                       // stops a read
bool anyTooLong(const std::string& bytes);

// Each record's value after reading `bytes`: its default, then every line
// read that names it.
std::vector<ParamValue> expectedValues(const Parameters& fresh, const std::string& bytes);

}  // namespace fuzz

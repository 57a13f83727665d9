// Parameter values given on the command line, read by the parameter's type.
#pragma once

#include <string>

#include "tools/testhost/ParamSet.h"

namespace cli {

// Sets the parameter called `name` (its OpenFX name) from `text`: a number
// within the parameter's minimum and maximum for doubles and integers; true,
// false, yes, no, on, off, 1 or 0 for booleans; an option's label or index for
// choices; any text for strings. Throws UsageError for an unknown name, a
// type the command line does not set, or a value the type does not take.
void setParam(testhost::ParamSet& params, const std::string& name, const std::string& text);

}  // namespace cli

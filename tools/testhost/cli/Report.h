// What the command-line host prints of a described plug-in.
#pragma once

#include "tools/testhost/Effect.h"

namespace cli {

void printPlugin(testhost::PropertySet& descriptor);
void printClipsAndParameters(testhost::Effect& effect);

}  // namespace cli

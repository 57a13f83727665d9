// What the command-line host prints of a described plug-in.
#pragma once

#include "tools/testhost/Effect.h"
#include "tools/testhost/TestHost.h"

namespace cli {

void printPlugin(testhost::PropertySet& descriptor);
void printClipsAndParameters(testhost::Effect& effect);
// What the plug-in posted through the message suites since the last call.
void printMessages(testhost::TestHost& host);

}  // namespace cli

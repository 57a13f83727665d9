// Status names for messages and test output.
#pragma once

#include <string>

#include "host/ofx/OfxCore.h"

namespace testhost {

// "kOfxStatErrValue", or the number for a value the interface does not name.
std::string statusName(OfxStatus status);

}  // namespace testhost

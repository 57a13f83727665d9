// The picture rendered when no input image is named: colour bars, grey
// ramps from black to white, and dark and bright patches, all opaque.
#pragma once

#include "tools/testhost/cli/Picture.h"

namespace cli {

// From the top: colour bars (half the height), a smooth ramp, eleven grey
// steps, then five dark patches and five bright ones.
Picture testCard(int width, int height);

}  // namespace cli

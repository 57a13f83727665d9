// strobix-host --render: a frame range of a picture through the first plug-in
// of a bundle, in the filter context, each frame written as an image file with
// a progress line.
#pragma once

#include "tools/testhost/cli/RenderOptions.h"

namespace cli {

// The exit status: 0 when every frame was written; 1 when a frame failed or
// the plug-in would not load, describe or make an instance. Throws UsageError
// for a parameter, input or output name it cannot use, and the test host's
// exceptions for a bundle that does not load.
int renderFrames(const RenderOptions& options);

}  // namespace cli

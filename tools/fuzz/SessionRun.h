// Runs a host session through the test host against the real bundle and checks,
// after every action, what a host must be able to rely on: an answer from the
// statuses the action may give, every image released, every memory block,
// image-memory handle and mutex given back, progress ended as often as started,
// and after a render that answered 0 with no stop requested, every pixel of the
// render window written and none outside it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/fuzz/BundleCopies.h"
#include "tools/fuzz/SessionScript.h"

namespace fuzz {

struct SessionResult {
    std::vector<std::string> violations;     // empty when every check held
    std::map<std::string, unsigned> calls;   // every suite function the plug-in called, with its count
    std::vector<std::pair<std::string, OfxStatus>> answers;  // each action called, with the plug-in's answer
    unsigned pixelChecks = 0;                // renders whose window was checked pixel by pixel
};

class SessionRunner {
public:
    explicit SessionRunner(const std::string& bundleOrBinary);  // the bundle loaded once per ceiling

    SessionResult run(const Session& session);

private:
    BundleCopies bundles_;
};

}  // namespace fuzz

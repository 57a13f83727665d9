// The session runner over the built bundle, loaded once for the whole test binary.
#pragma once

#include "support/LoadedBundle.h"
#include "tools/fuzz/SessionRun.h"

namespace support {

inline fuzz::SessionRunner& sessionRunner() {
    static fuzz::SessionRunner runner(bundlePath("Strobix"));
    return runner;
}

}  // namespace support

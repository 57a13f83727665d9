// libFuzzer target: host sessions decoded from the input bytes, run against
// the bundle under every SIMD ceiling; any broken check is a crash.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "tools/fuzz/SessionRun.h"

namespace {

fuzz::SessionRunner& runner() {
    static std::unique_ptr<fuzz::SessionRunner> instance = std::make_unique<fuzz::SessionRunner>(STROBIX_BUNDLE);
    return *instance;
}

}  // namespace

// A smaller quarantine: sessions free many small blocks, and recycling a
// large one costs more than the sessions themselves.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    runner();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::Session session = fuzz::decodeSession(data, size);
    const fuzz::SessionResult result = runner().run(session);
    if (result.violations.empty()) return 0;
    std::fprintf(stderr, "Session:\n%s", fuzz::describeSession(session).c_str());
    for (const std::string& v : result.violations) std::fprintf(stderr, "VIOLATION: %s\n", v.c_str());
    std::abort();
}

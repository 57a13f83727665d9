/*
 * libFuzzer target: checks each input as a preset, prints every violation to stderr, then aborts
 * so the fuzzer records a crash.
 */
#include <cstdio>
#include <cstdlib>

#include "tools/fuzz/PresetCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> violations = fuzz::checkPreset(data, size);
    for (const std::string& violation : violations) std::fprintf(stderr, "%s\n", violation.c_str());
    if (!violations.empty()) std::abort();
    return 0;
}

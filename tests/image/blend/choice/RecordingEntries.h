// Stand-ins for the SIMD builds' band entries, linked into a test of its own
// in place of the real ones: each records that it ran, for which channel
// depth, and answers true as every real entry does.
#pragma once

#include <vector>

namespace choicetest {

enum class Build { Portable, Sse2, Ssse3, Sse41 };

struct EntryCall {
    Build build;
    int depth;  // bits per channel
};

// The calls since the last take, in no particular order across threads.
std::vector<EntryCall> takeEntryCalls();

}  // namespace choicetest

// One nested progress range of an action; the host adaptor keeps four,
// innermost first, and folds them into the fraction the host sees.
#pragma once

#include <cstdint>

namespace ZQ::Host::OFX {

struct ProgressStage {
    uint64_t done = 0;   // units completed before the current step
    uint64_t total = 0;  // units of the whole range; counts only from 2 up
    uint64_t span = 0;   // units the current step covers
    bool locked = false; // fixed by an outer caller
};

// Makes done/total a fraction of the innermost counting stage's step, and
// that of the next one's, in thousandths of each stage's unit.
void foldProgressStages(const ProgressStage stages[4], uint64_t& done, uint64_t& total);

}  // namespace ZQ::Host::OFX

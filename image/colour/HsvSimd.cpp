/*
 * Forwards the builds' row progress unchanged to Progress::setProgress.
 */
#include "image/colour/HsvSimd.h"

#include "image/Progress.h"

namespace ZQ::Image {

void reportHsvRows(Progress& progress, int64_t done, int64_t total) { progress.setProgress(done, total); }

}  // namespace ZQ::Image

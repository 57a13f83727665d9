/*
 * Forwards a progress report to the host with this object's thread tag, with the counts passed as
 * unsigned values.
 */
#include "image/Progress.h"

namespace ZQ::Image {

void HostProgress::setProgress(int64_t done, int64_t total) {
    host->reportProgress(threadTag, uint64_t(done), uint64_t(total));
}

}  // namespace ZQ::Image
